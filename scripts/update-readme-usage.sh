#!/usr/bin/env bash
# Rewrites the README's usage block from the game's own --help.
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/app/citybus}
help=$("$exe" --help | sed "s#^Usage: .*citybus#Usage: citybus#")
python3 - "$help" <<'PY'
import re, sys
help_text = sys.argv[1]
readme = open("README.md").read()
block = "<!-- usage:begin -->\n```text\n" + help_text.rstrip() + "\n```\n<!-- usage:end -->"
readme = re.sub(r"<!-- usage:begin -->.*?<!-- usage:end -->", lambda m: block, readme, flags=re.S)
open("README.md", "w").write(readme)
PY
