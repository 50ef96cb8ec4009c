#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a player would, runs the installed game
# headless from outside the source tree, then removes the package again. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: needs root to install the package; skipped"
  exit 0
fi
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/citybus_*.deb | head -n 1)
echo "package-test: installing $deb"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
trap 'apt-get remove -y -qq citybus >/dev/null' EXIT
test -x /usr/bin/citybus
test -f /usr/share/applications/citybus.desktop
test -f /usr/share/icons/hicolor/256x256/apps/citybus.png
home=$(mktemp -d)
# The desktop entry's command, run from an unrelated folder with a fresh home.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/citybus.desktop)
(cd / && HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_STATE_HOME= $exec_line --headless ${CITYBUS_PACKAGE_TEST_ARGS:---seconds 5}) \
  >"$home/out.log" 2>&1 || { cat "$home/out.log"; echo "package-test: the installed game failed"; exit 1; }
grep -q "Scene 'MainMenu' is running" "$home/out.log" || { cat "$home/out.log"; echo "package-test: no menu"; exit 1; }
test -f "$home/.local/share/citybus/save.db"
test -f "$home/.config/citybus/settings.json"
echo "package-test: the installed game runs"
rm -rf "$home"
