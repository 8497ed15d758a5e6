#!/usr/bin/env bash
# Both Debian packages as a packager makes them and a player gets them. It installs and
# removes the package and adds and removes a user, so it is run by hand, as root, on a
# Debian machine where pelmora is not installed; ctest does not run it.
#
#   tests/install/packages_test.sh [WORK_FOLDER]     JOBS=<n> sets the builds' parallel jobs
#
#   1. two clean clones of the repository's HEAD: scripts/make-deb in one, and
#      `dpkg-buildpackage -us -uc -b` in the other
#   2. the two packages: the same files (names, modes, owners, links), the same control
#      fields, and lintian without an error or a warning on either
#   3. each package in turn: `apt install ./<package>`; a new user starts the desktop entry's
#      Exec from a login shell (so through the PATH) on a virtual X server, its window
#      appears with the class the entry names, and SIGTERM ends it with exit code 0 after
#      the settings were written in the player's folder; `man pelmora` and `pelmora --version`
#      work for that user; `apt purge` leaves none of the package's files behind
# The work folder (a temporary one unless given) keeps the clones, the packages and the logs.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(git -C "$here" rev-parse --show-toplevel)
jobs=${JOBS:-6}
[ "$(id -u)" -eq 0 ] || { echo "packages_test: run as root" >&2; exit 2; }
if dpkg-query -W -f='${Status}' pelmora 2>/dev/null | grep -q "install ok installed"; then
  echo "packages_test: pelmora is installed already; remove it first" >&2
  exit 2
fi
work=${1:-$(mktemp -d)}
mkdir -p "$work"
work=$(cd "$work" && pwd)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}

player=pelmora-try-$$
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  id "$player" >/dev/null 2>&1 && userdel -r "$player" 2>/dev/null
  if dpkg-query -W -f='${Status}' pelmora 2>/dev/null | grep -q "install ok installed"; then
    apt-get purge -y -qq pelmora >/dev/null 2>&1
  fi
}
trap cleanup EXIT

# --- 1. both packages from clean clones ------------------------------------------------------
echo "packages_test: building in $work"
rm -rf "$work/cpack" "$work/dpkg"
git clone -q "$repo" "$work/cpack/pelmora"
git clone -q "$repo" "$work/dpkg/pelmora"
if ! JOBS=$jobs "$work/cpack/pelmora/scripts/make-deb" >"$work/make-deb.log" 2>&1; then
  tail -n 30 "$work/make-deb.log" >&2
  echo "FAIL: scripts/make-deb" >&2
  exit 1
fi
if ! (cd "$work/dpkg/pelmora" && DEB_BUILD_OPTIONS="parallel=$jobs" \
  dpkg-buildpackage -us -uc -b >"$work/dpkg-buildpackage.log" 2>&1); then
  tail -n 30 "$work/dpkg-buildpackage.log" >&2
  echo "FAIL: dpkg-buildpackage -us -uc -b" >&2
  exit 1
fi
echo "packages_test: both packages built"
cpack_deb=$(ls "$work"/cpack/pelmora/build/deb/pelmora_*.deb)
dpkg_deb=$(ls "$work"/dpkg/pelmora_*.deb)  # not pelmora-dbgsym_*
check "dpkg-buildpackage leaves the clone clean: $(git -C "$work/dpkg/pelmora" status --short)" \
  test -z "$(git -C "$work/dpkg/pelmora" status --short)"

# --- 2. the same package both ways -----------------------------------------------------------
# The files: type and mode, owner, name and a link's target; not sizes or times.
files() { dpkg-deb -c "$1" | awk '{ $3 = $4 = $5 = ""; print }' | sort -k 2; }
check "both packages hold the same files:
$(diff <(files "$cpack_deb") <(files "$dpkg_deb"))" cmp -s <(files "$cpack_deb") <(files "$dpkg_deb")
# The control fields, each whole with its continuation lines, in one order (CPack ends its
# control file with an empty line).
fields() {
  dpkg-deb -f "$1" | awk '/^$/ { next }
    /^[^ ]/ { if (f != "") print f; f = $0; next }
    { f = f "\\n" $0 }
    END { print f }' | sort
}
check "both packages have the same control fields:
$(diff <(fields "$cpack_deb") <(fields "$dpkg_deb"))" cmp -s <(fields "$cpack_deb") <(fields "$dpkg_deb")
for deb in "$cpack_deb" "$dpkg_deb"; do
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
  rc=$?
  check "lintian finds no error and no warning in $deb: $(cat "$work/lintian.log")" test "$rc" -eq 0
done

# --- 3. each package installed, played by a new user, removed ---------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -ac 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
display=:$(head -n1 "$work/display")

for deb in "$cpack_deb" "$dpkg_deb"; do
  name=${deb#"$work"/}
  if ! apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1; then
    fail "$name: apt install: $(cat "$work/apt.log")"
    continue
  fi
  mapfile -t shipped < <(dpkg -L pelmora)
  useradd -m -s /bin/bash "$player"
  entry=/usr/share/applications/io.github.pelmora.Pelmora.desktop
  # The main group's Exec, without the field codes a desktop fills in.
  exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/s/^Exec=//p' "$entry" | head -n1 |
    sed 's/ *%[a-zA-Z]//g')
  check "$name: the entry's Exec is a command on a player's PATH: $exec_line" \
    runuser -l "$player" -c "command -v ${exec_line%% *}" >/dev/null
  check "$name: pelmora --version for the player" \
    test "$(runuser -l "$player" -c 'pelmora --version')" = "pelmora $(dpkg-deb -f "$deb" Version)"
  check "$name: man pelmora for the player" \
    runuser -l "$player" -c 'MANWIDTH=80 man pelmora 2>&1 | grep -q "^EXIT STATUS"'

  runuser -l "$player" -c "export DISPLAY=$display SDL_AUDIODRIVER=dummy; exec $exec_line" \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  window=$(DISPLAY=$display timeout 30 xdotool search --sync --class "^$wm_class\$" | head -n1)
  if [ -z "$window" ]; then
    fail "$name: no window of class $wm_class within 30 s: $(cat "$work/game.log")"
  else
    pid=$(DISPLAY=$display xdotool getwindowpid "$window")
    check "$name: the game runs as the player" test "$(ps -o user= -p "$pid")" = "$player"
    sleep 1
    kill -TERM "$pid"
  fi
  rc=0
  timeout 30 tail --pid="$game_pid" -f /dev/null || fail "$name: the game outlives SIGTERM by 30 s"
  wait "$game_pid" || rc=$?
  game_pid=
  check "$name: the game ends with exit code 0 (got $rc): $(cat "$work/game.log")" test "$rc" -eq 0
  home=$(getent passwd "$player" | cut -d: -f6)
  check "$name: the settings are in the player's folder" \
    test -f "$home/.local/share/pelmora/pelmora.ini"
  check "$name: the player's folder is the player's" \
    test "$(stat -c %U "$home/.local/share/pelmora")" = "$player"
  check "$name: the player is removed again" userdel -r "$player" 2>/dev/null

  if ! apt-get purge -y -qq pelmora >"$work/apt.log" 2>&1; then
    fail "$name: apt purge: $(cat "$work/apt.log")"
    continue
  fi
  left=()
  for path in "${shipped[@]}"; do
    # Folders such as /usr/share/doc belong to other packages as well.
    if [ -e "$path" ] && [ ! -d "$path" ] || [ -L "$path" ]; then
      left+=("$path")
    fi
  done
  for folder in /usr/share/pelmora /usr/libexec/pelmora /usr/share/doc/pelmora; do
    [ -e "$folder" ] && left+=("$folder")
  done
  check "$name: removing the package leaves none of its files: ${left[*]}" test ${#left[@]} -eq 0
  echo "packages_test: $name installed, played by a new user and removed"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "packages_test: all checks passed ($work)"
