#!/bin/sh
# Installs what Orvel needs to build, run and test on Debian 12, skipping what
# is already there, then the pinned npm packages and the page's vendor files.
set -eu
cd "$(dirname "$0")/.."

wanted=$(cat deps/apt/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=""
for p in $wanted; do
  # nodejs/npm may come from elsewhere (a newer Node.js); the commands are what count.
  case "$p" in
    nodejs) command -v node >/dev/null 2>&1 && continue ;;
    npm) command -v npm >/dev/null 2>&1 && continue ;;
  esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "setup: installing$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.orvel-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund --ignore-scripts
  cp package-lock.json "$stamp"
fi
node scripts/vendor.mjs
# The HWP editor: its application, engine and embed module, and its web fonts.
node scripts/build-rhwp.mjs
