#!/usr/bin/env bash
# The installed game: installs build tree $1 (project version $2) into a temporary prefix
# with a space in its name and checks what a player gets. Runs under with-xvfb.
#
#   1. the files in their places as Debian has a game's (the launcher in games/, the manual
#      page, the copyright file and the changelog), nothing of the build's tests; the desktop
#      entry, the metainfo and the launcher pass their validators; the manual page renders
#      and covers the command line; every place that shows the version shows the build's;
#      the package made from this tree passes lintian without an error or a warning
#   2. the launcher with a stub program (PELMORA_PROGRAM): the player's folder, the links
#      to the shipped data beside a player's own files, the --replay arguments made absolute,
#      one clear line and a failure when it cannot run
#   3. the game itself, twice: ended by SIGTERM with exit code 0, settings written in the
#      player's folder and a player's change to them kept; and given a replay file by a
#      relative name
set -uo pipefail

build=$1
version=$2
tmp=$(cd "$(mktemp -d)" && pwd -P)
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: fails with DESCRIPTION unless COMMAND succeeds.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}

prefix="$tmp/pre fix"
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
prefix=$(cd "$prefix" && pwd -P)
launcher=$prefix/games/pelmora
data=$prefix/share/pelmora
app_id=io.github.pelmora.Pelmora

# --- 1. the installed files ---------------------------------------------------------------
check "the launcher is installed executable in games/" test -x "$launcher"
check "nothing is installed in bin/" test ! -e "$prefix/bin"
check "the program is in libexec/pelmora" test -x "$prefix/libexec/pelmora/pelmora"
check "Pelmora.vxa is in share/pelmora" test -f "$data/Pelmora.vxa"
for n in $(seq 16); do
  check "wall$n.bmp is shipped" test -f "$data/wall/wall$n.bmp"
  check "game$n.mid is shipped" test -f "$data/midi/game$n.mid"
done
check "select.mid is shipped" test -f "$data/midi/select.mid"
check "nameentry.mid is shipped" test -f "$data/midi/nameentry.mid"
themes=("$data"/stage/*.pth)
check "themes are shipped" test -f "${themes[0]}"
doc=$prefix/share/doc/pelmora
man_page=$prefix/share/man/man6/pelmora.6.gz
check "the README is in share/doc/pelmora, compressed" gzip -t "$doc/README.md.gz"
check "the copyright file is in share/doc/pelmora" test -f "$doc/copyright"
check "the copyright file is in Debian's machine-readable format" \
  grep -q -x "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" \
  "$doc/copyright"
for licence in Expat CC-BY-4.0; do
  check "the copyright file gives the $licence licence's text" \
    grep -q -x "License: $licence" "$doc/copyright"
done
check "the copyright file gives CC BY 4.0 whole" \
  grep -q -F "Creative Commons may be contacted at creativecommons.org." "$doc/copyright"
check "the changelog is in share/doc/pelmora, compressed" gzip -t "$doc/changelog.gz"
check "the manual page is in share/man/man6, compressed" gzip -t "$man_page"
unexpected=$(cd "$prefix" && find . -type f | grep -v -E \
  "^\./(games/pelmora|libexec/pelmora/pelmora|share/pelmora/(Pelmora\.vxa|stage/[^/]+\.pth|wall/wall[0-9]+\.bmp|midi/[a-z0-9]+\.mid)|share/applications/$app_id\.desktop|share/metainfo/$app_id\.metainfo\.xml|share/icons/hicolor/[^/]+/apps/$app_id\.(svg|png)|share/doc/pelmora/(README\.md\.gz|copyright|changelog\.gz)|share/man/man6/pelmora\.6\.gz)$")
check "nothing but the game is installed, found: $unexpected" test -z "$unexpected"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
check "desktop-file-validate $desktop" desktop-file-validate "$desktop"
check "appstreamcli validate $metainfo" appstreamcli validate --no-net "$metainfo"
# The entry's and its actions' (Edit themes): each runs the installed launcher.
while read -r exec_word; do
  check "the entry's Exec ($exec_word) is the installed launcher" test -x "$prefix/games/$exec_word"
done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
check "the entry has the action Edit themes, which starts the editor" \
  grep -qx 'Exec=pelmora --edit' "$desktop"
icon=$(sed -n 's/^Icon=//p' "$desktop")
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
check "the entry names the window's class" test -n "$wm_class"
icons=("$prefix"/share/icons/hicolor/*/apps/"$icon".*)
check "the entry's icon ($icon) is installed" test -f "${icons[0]}"
check "the entry's icon is installed as an SVG" \
  test -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"
for size in 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x$size/apps/$icon.png
  # The width and height in the PNG's header, four bytes each from byte 16 on.
  header=$(od -A n -t u1 -j 16 -N 8 "$png" 2>/dev/null | tr -s ' ')
  check "the icon's PNG in ${size}x$size is $size pixels square (header:$header)" \
    test "$header" = " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))"
done
check "the metainfo launches the entry" \
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
for control in pointing keyboard gamepad; do
  check "the metainfo says the game supports $control control" \
    grep -q "<control>$control</control>" "$metainfo"
done
check "the metainfo names the licences" \
  grep -q "<project_license>MIT AND CC-BY-4.0</project_license>" "$metainfo"
check "the metainfo names the project's address" grep -q '<url type="homepage">https://' "$metainfo"
check "the metainfo has a content rating" grep -q '<content_rating type="oars-' "$metainfo"
if command -v shellcheck >/dev/null; then
  check "shellcheck on the launcher" shellcheck -s sh "$launcher"
fi

# The manual page: rendered without a warning, with its sections, every option and every
# exit code of --help, and nothing else where the options are listed.
man_text=$tmp/pelmora.6.txt
if ! LC_ALL=C.UTF-8 MANWIDTH=100 man -E ascii --warnings -l "$man_page" >"$man_text" \
  2>"$tmp/man.err" || [ -s "$tmp/man.err" ]; then
  fail "man -l renders the manual page without a warning: $(cat "$tmp/man.err")"
fi
for section in NAME SYNOPSIS DESCRIPTION CONTROLS OPTIONS "EXIT STATUS" FILES ENVIRONMENT \
  COPYRIGHT; do
  check "the manual page has a $section section" grep -q -x "$section" "$man_text"
done
# The lines of section $1 of the rendered page.
man_section() { sed -n "/^$1\$/,/^[A-Z]/p" "$man_text" | sed '1d;$d'; }
"$launcher" --help >"$tmp/help" 2>&1
check "the launcher passes --help to the program: $(cat "$tmp/help")" grep -q "^usage: " "$tmp/help"
options=$( (grep -o -E -- '--[a-z][a-z-]*' "$tmp/help"; echo --help; echo --version) | sort -u)
for option in $options; do
  check "the manual page's options include $option" \
    grep -q -E -- "^ +$option( |=|\$)" <(man_section OPTIONS)
done
for listed in $(man_section OPTIONS | grep -o -E -- '^ +--[a-z][a-z-]*' | sort -u); do
  check "the manual page's option $listed is one --help names" grep -q -x -F -- "$listed" \
    <(printf '%s\n' "$options")
done
for code in $(sed -n 's/^  \([0-9]\)  .*/\1/p' "$tmp/help"); do
  check "the manual page gives exit code $code" grep -q -E "^ +$code +[a-z]" <(man_section "EXIT STATUS")
done

# One version everywhere, the build's: the program, the metainfo's newest release, the
# changelog, the manual page, the README; the package below.
"$launcher" --version >"$tmp/version" 2>&1
check "pelmora --version says \"pelmora $version\": $(cat "$tmp/version")" \
  test "$(cat "$tmp/version")" = "pelmora $version"
(env HOME="$tmp/version home" XDG_DATA_HOME= "$launcher" --version) >/dev/null 2>&1
check "pelmora --version makes no folder for the player" test ! -e "$tmp/version home"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)
check "the newest release in the metainfo ($release) is the project's version $version" \
  test "$release" = "$version"
logged=$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^pelmora (\([^)]*\)).*/\1/p')
check "the changelog's newest entry ($logged) is the project's version $version" \
  test "$logged" = "$version"
check "the manual page is of version $version: $(tail -n1 "$man_text")" \
  grep -q -E "^Pelmora $version +" <(tail -n1 "$man_text")
readme_version=$(gzip -dc "$doc/README.md.gz" | sed -n "s/^Pelmora's version is \([^ ]*\) .*/\1/p")
check "the README's version ($readme_version) is the project's version $version" \
  test "$readme_version" = "$version"

# The Debian package of this tree, as scripts/make-deb makes it (CPack), and lintian on it.
if command -v lintian >/dev/null; then
  if cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1; then
    deb=$(ls "$tmp/deb"/*.deb)
    check "the package's version is $version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
    check "the package is in the games section" test "$(dpkg-deb -f "$deb" Section)" = games
    lintian_rc=0
    lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1 ||
      lintian_rc=$?
    check "lintian finds no error and no warning in the package: $(cat "$tmp/lintian.log")" \
      test "$lintian_rc" -eq 0
  else
    fail "cpack makes the package: $(cat "$tmp/cpack.log")"
  fi
else
  fail "lintian is missing (scripts/ensure-packages installs it)"
fi
# --- 2. the launcher with a stub program --------------------------------------------------
stub=$tmp/stub
cat >"$stub" <<'EOF'
#!/bin/sh
printf 'cwd=%s\n' "$(pwd -P)"
for a in "$@"; do printf 'arg=[%s]\n' "$a"; done
EOF
chmod +x "$stub"
start="$tmp/start here"
mkdir -p "$start"

# run_stub OUT XDG_DATA_HOME ARG...: the launcher from $start with the stub for the program.
run_stub() {
  local out=$1 xdg=$2
  shift 2
  (cd "$start" && env HOME="$tmp/home" XDG_DATA_HOME="$xdg" PELMORA_PROGRAM="$stub" \
    "$launcher" "$@") >"$out" 2>"$out.err"
}

# Arguments, and the first start in an empty data home.
xdg="$tmp/stub data"
user="$xdg/pelmora"
run_stub "$tmp/args" "$xdg" --replay "my run.rep" --replay=sub/b.rep --replay /abs/c.rep \
  "two words" "" -x --replay
check "the launcher runs the program" test $? -eq 0
cat >"$tmp/args.want" <<EOF
cwd=$user
arg=[--replay]
arg=[$start/my run.rep]
arg=[--replay=$start/sub/b.rep]
arg=[--replay]
arg=[/abs/c.rep]
arg=[two words]
arg=[]
arg=[-x]
arg=[--replay]
EOF
check "the program runs in the player's folder with the replay paths made absolute:
$(diff "$tmp/args.want" "$tmp/args")" diff -q "$tmp/args.want" "$tmp/args"
check "a started launcher says nothing: $(cat "$tmp/args.err")" test ! -s "$tmp/args.err"
check "the player's folder is private" test "$(stat -c %a "$user")" = 700
for sub in stage wall midi record; do
  check "$sub/ is a real folder" test -d "$user/$sub" -a ! -L "$user/$sub"
done
check "Pelmora.vxa is linked" test "$(readlink "$user/Pelmora.vxa")" = "$data/Pelmora.vxa"
for shipped in "$data"/stage/* "$data"/wall/* "$data"/midi/*; do
  rel=${shipped#"$data"/}
  check "$rel is linked" test "$(readlink "$user/$rel")" = "$shipped"
done

# A relative replay file that is not where the launcher started but in the player's folder
# (one of the game's own replays) is taken from there; one in both places from where the
# launcher started.
mkdir -p "$user/replay" "$start/replay"
touch "$user/replay/kept.rpl" "$user/replay/both.rpl" "$start/replay/both.rpl"
run_stub "$tmp/found" "$xdg" --replay replay/kept.rpl --replay=replay/both.rpl
check "replay files are looked for where the launcher started, then in the player's folder:
$(cat "$tmp/found" "$tmp/found.err")" test "$(sed -n '2,$p' "$tmp/found")" = "arg=[--replay]
arg=[$user/replay/kept.rpl]
arg=[--replay=$start/replay/both.rpl]"
run_stub "$tmp/verified" "$xdg" --verify replay/kept.rpl replay/both.rpl /abs/v.rpl
check "every file of --verify is made absolute the same way:
$(cat "$tmp/verified" "$tmp/verified.err")" test "$(sed -n '2,$p' "$tmp/verified")" = "arg=[--verify]
arg=[$user/replay/kept.rpl]
arg=[$start/replay/both.rpl]
arg=[/abs/v.rpl]"
rm -r "$start/replay"

# A player's own files and links, and links an older install left.
theme=${themes[0]##*/}
mkdir -p "$tmp/elsewhere"
echo mine >"$tmp/elsewhere/$theme"
echo mine >"$tmp/elsewhere/extra.pth"
rm "$user/wall/wall3.bmp" "$user/stage/$theme" "$user/midi/game1.mid" "$user/Pelmora.vxa"
echo mine >"$user/wall/wall3.bmp"
ln -s "$tmp/elsewhere/$theme" "$user/stage/$theme"
ln -s "$tmp/elsewhere/extra.pth" "$user/stage/extra.pth"
ln -s /media/stick/away.pth "$user/stage/away.pth"
ln -s "$data/stage/retired.pth" "$user/stage/retired.pth"
ln -s /opt/old/share/pelmora/midi/game1.mid "$user/midi/game1.mid"
ln -s /opt/old/share/pelmora/midi/gone.mid "$user/midi/gone.mid"
ln -s /opt/old/share/pelmora/Pelmora.vxa "$user/Pelmora.vxa"
run_stub "$tmp/again" "$xdg"
check "the launcher runs again over the same folder" test $? -eq 0
check "a player's own files need no word from the launcher: $(cat "$tmp/again.err")" \
  test ! -s "$tmp/again.err"
check "the player's own wall3.bmp is kept" test "$(cat "$user/wall/wall3.bmp")" = mine
check "the player's own link of a shipped theme's name is kept" \
  test "$(readlink "$user/stage/$theme")" = "$tmp/elsewhere/$theme"
check "the player's own theme link is kept" \
  test "$(readlink "$user/stage/extra.pth")" = "$tmp/elsewhere/extra.pth"
check "the player's own link to a missing file is kept" test -L "$user/stage/away.pth"
check "a link to a file no longer shipped is removed" test ! -L "$user/stage/retired.pth"
check "a link into an older install's data is removed when that file is gone" \
  test ! -L "$user/midi/gone.mid"
check "a link into an older install's data is moved to this one's" \
  test "$(readlink "$user/midi/game1.mid")" = "$data/midi/game1.mid"
check "a Pelmora.vxa link into an older install is moved to this one's" \
  test "$(readlink "$user/Pelmora.vxa")" = "$data/Pelmora.vxa"

# Started through a link elsewhere (a games folder on the PATH), the launcher still finds
# the program and the data next to where it is installed.
mkdir -p "$tmp/games on path"
ln -s "$launcher" "$tmp/games on path/pelmora"
(cd "$start" && env HOME="$tmp/home" XDG_DATA_HOME="$xdg" PELMORA_PROGRAM="$stub" \
  "$tmp/games on path/pelmora" --replay r.rep) >"$tmp/linked" 2>&1
check "a linked launcher runs: $(cat "$tmp/linked")" \
  test "$(sed -n 3p "$tmp/linked")" = "arg=[$start/r.rep]"

# Started in a folder that is gone: the game starts, but a relative replay file cannot be
# found from there. (The shell itself may say first that it has no working folder.)
mkdir "$tmp/gone"
(cd "$tmp/gone" && rmdir "$tmp/gone" && env HOME="$tmp/home" XDG_DATA_HOME="$xdg" \
  PELMORA_PROGRAM="$stub" "$launcher" --replay /abs.rep) >"$tmp/gone.out" 2>&1
check "a launcher started in a removed folder runs: $(cat "$tmp/gone.out")" \
  grep -q -x -F "cwd=$user" "$tmp/gone.out"
mkdir "$tmp/gone"
(cd "$tmp/gone" && rmdir "$tmp/gone" && env HOME="$tmp/home" XDG_DATA_HOME="$xdg" \
  PELMORA_PROGRAM="$stub" "$launcher" --replay r.rep) >"$tmp/gone.out" 2>"$tmp/gone.err"
check "a relative replay file from a removed folder fails" test $? -ne 0
check "a relative replay file from a removed folder is named: $(cat "$tmp/gone.err")" \
  test "$(tail -n1 "$tmp/gone.err")" = \
  "pelmora: cannot tell the folder the launcher was started in, to find r.rep there"
check "a relative replay file from a removed folder starts nothing" test ! -s "$tmp/gone.out"
mkdir "$tmp/gone"
(cd "$tmp/gone" && rmdir "$tmp/gone" && env HOME="$tmp/home" XDG_DATA_HOME="$xdg" \
  PELMORA_PROGRAM="$stub" "$launcher" --replay replay/kept.rpl) >"$tmp/gone.out" 2>&1
check "a replay of the player's folder is found from a removed folder: $(cat "$tmp/gone.out")" \
  grep -q -x -F "arg=[$user/replay/kept.rpl]" "$tmp/gone.out"

# Several starts at once on a new folder (a double click too many): all of them run, and
# none complains about the links another one made.
for i in 1 2 3 4 5 6; do
  (cd "$start" && env HOME="$tmp/home" XDG_DATA_HOME="$tmp/at once" PELMORA_PROGRAM="$stub" \
    "$launcher") >"$tmp/at-once.$i" 2>&1 &
done
wait
for i in 1 2 3 4 5 6; do
  check "start $i of several at once: $(cat "$tmp/at-once.$i")" \
    test "$(cat "$tmp/at-once.$i")" = "cwd=$tmp/at once/pelmora"
done

# Links that cannot be made (a folder the player made read-only): one line for all of
# them, and the game starts. Root writes anywhere, so only a normal user can see this.
if [ "$(id -u)" -ne 0 ]; then
  rm "$user/midi/game2.mid" "$user/midi/game3.mid"
  chmod 0555 "$user/midi"
  run_stub "$tmp/locked" "$xdg"
  check "a read-only midi/ still starts the game" test "$(head -n1 "$tmp/locked")" = "cwd=$user"
  check "a read-only midi/ is one line: $(cat "$tmp/locked.err")" \
    test "$(cat "$tmp/locked.err")" = \
    "pelmora: cannot link 2 of the game's files into $user; the game starts without them"
  chmod 0755 "$user/midi"
fi

# A relative XDG_DATA_HOME is not used.
run_stub "$tmp/relative" "relative data"
check "a relative XDG_DATA_HOME falls back to HOME/.local/share" \
  test "$(head -n1 "$tmp/relative")" = "cwd=$tmp/home/.local/share/pelmora"
check "a relative XDG_DATA_HOME makes nothing where the launcher started" \
  test ! -e "$start/relative data"

# expect_failure NAME TEXT COMMAND...: COMMAND fails with one line on stderr holding TEXT.
expect_failure() {
  local name=$1 text=$2
  shift 2
  local rc=0
  (cd "$start" && "$@") >"$tmp/failure.out" 2>"$tmp/failure.err" || rc=$?
  check "$name: non-zero exit" test "$rc" -ne 0
  check "$name: one line on stderr, got: $(cat "$tmp/failure.err")" \
    test "$(wc -l <"$tmp/failure.err")" -eq 1
  check "$name: says \"$text\", got: $(cat "$tmp/failure.err")" grep -q -F "$text" "$tmp/failure.err"
  check "$name: the program is not started" test ! -s "$tmp/failure.out"
}
mkdir -p "$tmp/lonely/games"
cp "$launcher" "$tmp/lonely/games/pelmora"
expect_failure "no data folder" "pelmora: the game's data folder is missing" \
  env HOME="$tmp/home" PELMORA_PROGRAM="$stub" "$tmp/lonely/games/pelmora"
echo file >"$tmp/a file"
expect_failure "player's folder under a file" "pelmora: cannot make the folder $tmp/a file/x/pelmora" \
  env HOME="$tmp/home" XDG_DATA_HOME="$tmp/a file/x" PELMORA_PROGRAM="$stub" "$launcher"
mkdir -p "$tmp/blocked/pelmora"
echo file >"$tmp/blocked/pelmora/stage"
expect_failure "stage/ taken by a file" "pelmora: cannot make the folder $tmp/blocked/pelmora/stage" \
  env HOME="$tmp/home" XDG_DATA_HOME="$tmp/blocked" PELMORA_PROGRAM="$stub" "$launcher"
expect_failure "no HOME" "pelmora: HOME is not set" \
  env -u HOME -u XDG_DATA_HOME PELMORA_PROGRAM="$stub" "$launcher"
expect_failure "no program" "pelmora: the game's program is missing: $tmp/none" \
  env HOME="$tmp/home" PELMORA_PROGRAM="$tmp/none" "$launcher"

# --- 3. the game itself -------------------------------------------------------------------
xdg="$tmp/game data"
user="$xdg/pelmora"
# run_game NAME: starts the installed game from $start, waits for its window, ends it with
# SIGTERM and checks its exit code.
run_game() {
  local name=$1
  (cd "$start" && exec env HOME="$tmp/home" XDG_DATA_HOME="$xdg" "$launcher") \
    >"$tmp/$name.log" 2>&1 &
  game_pid=$!
  # By the class the desktop entry names, so a desktop can tell the window is the entry's.
  if ! timeout 30 xdotool search --sync --pid "$game_pid" --class "^$wm_class\$" >/dev/null; then
    fail "$name: no game window of class $wm_class within 30 s"
    cat "$tmp/$name.log" >&2
    return
  fi
  # Start-up goes on after the window appears; a SIGTERM before its end would be taken in
  # order too, but the settings are only saved after a start-up that ran to its end.
  sleep 1
  kill -TERM "$game_pid"
  local waited=0
  while kill -0 "$game_pid" 2>/dev/null && [ "$waited" -lt 300 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  local rc=0
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "$name: the game is still running 30 s after SIGTERM"
    kill -KILL "$game_pid"
  fi
  wait "$game_pid" || rc=$?
  game_pid=
  check "$name: the game ends with exit code 0 on SIGTERM (got $rc): $(cat "$tmp/$name.log")" \
    test "$rc" -eq 0
}
data_files=$(cd "$data" && find . | sort)
run_game "first start"
check "the settings are written in the player's folder" test -f "$user/pelmora.ini"
check "record/ is in the player's folder" test -d "$user/record"
check "the game finds its data through the links" \
  test "$(readlink "$user/Pelmora.vxa")" = "$data/Pelmora.vxa"
check "the game writes nothing where the launcher was started: $(ls -A "$start")" \
  test -z "$(ls -A "$start")"
check "the game writes nothing into the installed data" \
  test "$(cd "$data" && find . | sort)" = "$data_files"

# A player's change to the settings survives the next start; so does a wall of their own.
sed -i 's/^Red=.*/Red=17/' "$user/pelmora.ini"
check "the settings have a Red key to change" grep -q '^Red=17$' "$user/pelmora.ini"
rm "$user/wall/wall2.bmp"
cp "$data/wall/wall5.bmp" "$user/wall/wall2.bmp"
wall_sum=$(md5sum <"$user/wall/wall2.bmp")
run_game "second start"
check "the player's setting survives the second start" grep -q '^Red=17$' "$user/pelmora.ini"
check "pelmora.ini stays a file of the player's folder" test -f "$user/pelmora.ini" -a ! -L "$user/pelmora.ini"
check "the player's own wall2.bmp is kept" test "$(md5sum <"$user/wall/wall2.bmp")" = "$wall_sum"

# The game itself gets the replay file by the absolute path the launcher made of it: a
# missing one is named so in the game's own words.
(cd "$start" && exec env HOME="$tmp/home" XDG_DATA_HOME="$xdg" timeout 60 "$launcher" \
  --replay "no such.rpl") >"$tmp/replay.log" 2>&1
check "a missing replay file ends the game with a failure" test $? -ne 0
check "the game names the missing replay by where the launcher was started: $(cat "$tmp/replay.log")" \
  grep -q -F "$start/no such.rpl" "$tmp/replay.log"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
