#!/bin/sh
# Makes the pictures in docs/images again from one real session of the
# program: three of its screens, saved by screen_shot as code page 437 ANSI
# files and rendered by ansilove with the PC's VGA font (9 dots wide, as a
# DOS text screen shows it), and the ANSI menu file the session wrote, as the
# program's own --png draws it (libansilove, 8 dots wide).
#
#   tools/pictures.sh           BUILD names the build directory (default build)
#
# The session: any key on the title screen (opening.png); menu type 2; the
# count 13, rejected, with the question asked again (count.png); the count
# 12; five labels typed (labels.png); seven more; the names menu.asc and
# menu.ans; "Saved.".  Its labels, read back with --read, build the same menu
# again with --png, which gives menu-ansi.png, and in a styled look (keys, a
# heading, the single frame, the readable colours) menu-styled.png.
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
IMAGES=docs/images

tools/needs ansilove libvterm-dev libgtest-dev
cmake -S . -B "$BUILD" -DLF_TESTS=ON >/dev/null  # screen_shot drives the program through the tests' harness
cmake --build "$BUILD" -j "$(nproc)" --target screen_shot >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$BUILD"/tools/screen_shot -C "$work" \
  'wait:23:Press any key...' 'blink:23:17' "shot:$work/opening.ans" \
  'type: ' 'wait:3:Please Select Menu Type:' 'type:2' \
  'wait:3:(9-12) ?' 'type:13' 'wait:4:(9-12) ?' 'blink:4:50' "shot:$work/count.ans" \
  'type:12' 'wait:2:Menu Build Screen' \
  'type:Message Areas\r' 'type:File Areas\r' 'type:Bulletins\r' 'type:Doors\r' "type:Who's Online\\r" \
  'wait:19:Please Enter Selection # 6' 'wait:20:>' "shot:$work/labels.ans" \
  'type:User List\r' 'type:Chat with Sysop\r' 'type:Newsletters\r' 'type:Your Settings\r' \
  'type:Last Callers\r' 'type:Voting Booth\r' 'type:Logoff\r' \
  'wait:3:Please Enter ASCII filename.' 'type:menu.asc\r' \
  'wait:6:Please Enter ANSI filename.' 'type:menu.ans\r' \
  'exit:0'

# A menu of type 2 is 1460 bytes whatever its labels: anything else is not
# the file a whole session writes.
size=$(wc -c <"$work/MENU.ANS")
[ "$size" -eq 1460 ] || { echo "pictures: MENU.ANS holds $size bytes, not 1460" >&2; exit 1; }

mkdir -p "$IMAGES"
for picture in opening count labels; do
  ansilove -q -b 9 -c 80 -o "$IMAGES/$picture.png" "$work/$picture.ans"
done
program=$(realpath "$BUILD/lanternforge")
(cd "$work" && "$program" --read MENU.ANS >labels.txt &&
  "$program" --labels labels.txt --ascii again.asc --ansi again.ans --png menu.png)
cmp -s "$work/MENU.ANS" "$work/AGAIN.ANS" || { echo "pictures: --labels did not build the session's menu again" >&2; exit 1; }
cp "$work/MENU.PNG" "$IMAGES/menu-ansi.png"
# The same labels in a styled look, for the picture beside the classic one.
(cd "$work" && "$program" --labels labels.txt --keys auto --heading "Main Menu" --frame single \
  --colours readable --ascii styled.asc --ansi styled.ans --png styled.png)
cp "$work/STYLED.PNG" "$IMAGES/menu-styled.png"
echo "pictures: $IMAGES/opening.png count.png labels.png menu-ansi.png menu-styled.png"
