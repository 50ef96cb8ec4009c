#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a player would, runs the installed game
# headless from outside the source tree (one self-driven trip), then removes the package again. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
# The desktop preset's build, in build/.
build=build
if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: needs root to install the package; skipped"
  exit 0
fi
cpack --preset desktop >/dev/null
deb=$(ls -t "$build"/citybus_*.deb | head -n 1)
echo "package-test: installing $deb"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "./$deb" >/dev/null
trap 'apt-get remove -y -qq citybus >/dev/null 2>&1 || true' EXIT
test -x /usr/bin/citybus
test -f /usr/share/applications/citybus.desktop
test -f /usr/share/icons/hicolor/256x256/apps/citybus.png
home=$(mktemp -d)
# The desktop entry's command, run from an unrelated folder with a fresh home.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/citybus.desktop)
run() {  # the installed game from an unrelated folder, with a fresh home
  (cd / && HOME="$home" XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_STATE_HOME= $exec_line --headless "$@") >"$home/out.log" 2>&1 ||
    { cat "$home/out.log"; echo "package-test: the installed game failed ($*)"; exit 1; }
}
run --seconds 5
grep -q "Scene 'MainMenu' is running" "$home/out.log" || { cat "$home/out.log"; echo "package-test: no menu"; exit 1; }
test -f "$home/.local/share/citybus/save.db" || { echo "package-test: no save store in the data home"; exit 1; }
test -f "$home/.config/citybus/settings.json" || { echo "package-test: no settings file in the config home"; exit 1; }
run --autoplay 1
grep -q "1 trip, 1 completed" "$home/out.log" || { cat "$home/out.log"; echo "package-test: the trip did not complete"; exit 1; }
echo "package-test: the installed game runs"
rm -rf "$home"
