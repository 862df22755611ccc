#!/usr/bin/env bash
# Regenerates the pictures under assets/images/. A developer's tool, never run by the build:
# its outputs are committed, so building needs no artwork package.
#
#   scripts/draw-assets.sh           draws our own pictures (ImageMagick)
#   scripts/draw-assets.sh --copy    also copies the flags and icons again from the Debian packages
#                                    famfamfam-flag-png and tango-icon-theme
#
# Which flags and icons are copied is read from src/core/store/CountryCodes.h and ImageTable.h,
# so the image table stays the one place that names them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/assets/images"
flag_source=/usr/share/flags/countries/16x11
tango=/usr/share/icons/Tango
font=DejaVu-Sans-Bold

mkdir -p "$out/drawn" "$out/flags" "$out/tango16" "$out/tango32"

# No time stamps or comments in the files, so an unchanged picture gives an unchanged file.
save() { # save SOURCE... DESTINATION: like convert, but writes 32-bit RGBA without metadata
    local dest=${*: -1}
    convert "${@:1:$#-1}" -strip -define png:exclude-chunks=date,time "PNG32:$dest"
}

flag_codes() { grep -oE '\{"[^"]+", "[a-z]{2}"\}' "$root/src/core/store/CountryCodes.h" | grep -oE '"[a-z]{2}"' | tr -d '"'; }
tango_names() { grep -oE "tango$1\(\"[^\"]+\"\)" "$root/src/core/store/ImageTable.h" | sed -E 's/.*\("(.*)"\)/\1/' | sort -u; }

# ---------------------------------------------------------------------------------------------
# Flags: 16x11 pictures centred on a transparent 16x16 square.

# A 3x5 pixel font for the code letters of stand-in flags, one group of three pixels per row.
declare -A glyph=(
    [A]=".#. #.# ### #.# #.#" [B]="##. #.# ##. #.# ##." [C]=".## #.. #.. #.. .##" [D]="##. #.# #.# #.# ##."
    [E]="### #.. ##. #.. ###" [F]="### #.. ##. #.. #.." [G]=".## #.. #.# #.# .##" [H]="#.# #.# ### #.# #.#"
    [I]="### .#. .#. .#. ###" [J]="..# ..# ..# #.# .#." [K]="#.# #.# ##. #.# #.#" [L]="#.. #.. #.. #.. ###"
    [M]="#.# ### ### #.# #.#" [N]="##. #.# #.# #.# #.#" [O]=".#. #.# #.# #.# .#." [P]="##. #.# ##. #.. #.."
    [Q]=".#. #.# #.# ##. .##" [R]="##. #.# ##. #.# #.#" [S]=".## #.. .#. ..# ##." [T]="### .#. .#. .#. .#."
    [U]="#.# #.# #.# #.# ###" [V]="#.# #.# #.# #.# .#." [W]="#.# #.# ### ### #.#" [X]="#.# #.# .#. #.# #.#"
    [Y]="#.# #.# .#. .#. .#." [Z]="### ..# .#. #.. ###"
)
glyph_points() { # glyph_points LETTER X0 Y0: ImageMagick point primitives for one letter
    local pattern=${glyph[$1]// /} i points=""
    for ((i = 0; i < 15; i++)); do
        [ "${pattern:i:1}" = "#" ] && points+=" point $(($2 + i % 3)),$(($3 + i / 3))"
    done
    echo "$points"
}

standin_flag() { # a neutral grey flag with the upper-case ISO code
    local code=$1 upper points
    upper=$(echo "$code" | tr a-z A-Z)
    points="$(glyph_points "${upper:0:1}" 4 3)$(glyph_points "${upper:1:1}" 8 3)"
    save -size 16x11 xc:'#e4e4e4' -fill none -stroke '#8c8c8c' -draw 'rectangle 0,0 15,10' \
        -stroke none -fill '#3a3a3a' -draw "$points" \
        -background none -gravity center -extent 16x16 "$out/flags/$code.png"
}

# Countries the flag package has no picture for get a neutral stand-in.
standin_codes="aq bl gg im je mf"

if [ "${1:-}" = "--copy" ]; then
    [ -d "$flag_source" ] && [ -d "$tango" ] ||
        { echo "install famfamfam-flag-png and tango-icon-theme first" >&2; exit 1; }
    rm -f "$out"/flags/*.png "$out"/tango16/*.png "$out"/tango32/*.png
    for code in $(flag_codes); do
        if [ -f "$flag_source/$code.png" ]; then
            save "$flag_source/$code.png" -background none -gravity center -extent 16x16 "$out/flags/$code.png"
        elif [[ " $standin_codes " != *" $code "* ]]; then
            echo "no flag for $code: add it to standin_codes" >&2
            exit 1
        fi
    done
    for size in 16 32; do
        for name in $(tango_names $size); do
            file=$(find -L "$tango/${size}x${size}" -name "$name.png" | head -n 1)
            [ -n "$file" ] || { echo "no Tango icon $name at $size" >&2; exit 1; }
            save "$file" "$out/tango$size/$name.png"
        done
    done
    # The run picture of the import and multiple-entry windows: Tango's gear with its play triangle.
    save "$tango/32x32/emblems/emblem-system.png" "$tango/16x16/actions/media-playback-start.png" \
        -gravity southeast -geometry +0+0 -composite "$out/drawn/run-job.png"
fi

# ---------------------------------------------------------------------------------------------
# Our own pictures. Small icons are drawn four times larger and scaled down, which smooths them.

d="$out/drawn"
small() { # small NAME DRAW-ARGUMENTS...: a 16x16 icon drawn on a 64x64 canvas
    local name=$1
    shift
    save -size 64x64 xc:none "$@" -filter Box -resize 16x16 "$d/$name.png"
}

for code in $standin_codes; do
    standin_flag "$code"
done

save -size 16x16 xc:none "$d/blank.png"

small framed-picture -fill '#8a5a2b' -draw 'roundrectangle 2,6 61,57 4,4' \
    -fill '#9fd3f5' -draw 'rectangle 10,14 53,49' \
    -fill '#f6d32d' -draw 'circle 42,22 42,27' \
    -fill '#4e9a06' -draw 'polygon 10,49 24,30 34,42 42,34 53,49'

# The QSL-sent mark: the letters Qsl on a green stamp, drawn at their own size to stay sharp.
save -size 16x16 xc:none -fill '#2e7d32' -draw 'roundrectangle 0,2 15,13 3,3' \
    -font "$font" -pointsize 8 -fill white -gravity center -annotate +0+0 'Qsl' "$d/qsl-sent.png"

# Readability 1 to 5: that many green bars of a five-bar meter.
for n in 1 2 3 4 5; do
    args=()
    for i in 1 2 3 4 5; do
        x=$((1 + (i - 1) * 3))
        top=$((15 - 3 * i))
        colour='#d6d6d6'
        [ "$i" -le "$n" ] && colour='#2e9e2e'
        args+=(-fill "$colour" -draw "rectangle $x,$top $((x + 1)),14")
    done
    save -size 16x16 xc:none "${args[@]}" "$d/readability-$n.png"
done

# Strength 1 to 9: a black wedge that grows to the full square at 9.
for n in 1 2 3 4 5 6 7 8 9; do
    x=$((4 + 56 * n / 9))
    y=$((58 - 52 * n / 9))
    small "strength-$n" -fill '#dcdcdc' -draw 'polygon 4,58 60,58 60,6' \
        -fill black -draw "polygon 4,58 $x,58 $x,$y"
done

# Contact types.
small type-anniversary -fill '#cc0000' -draw 'rectangle 8,24 56,58' \
    -fill '#f6d32d' -draw 'rectangle 28,24 36,58' -draw 'rectangle 8,34 56,40' \
    -fill none -stroke '#f6d32d' -strokewidth 5 -draw 'ellipse 22,16 10,7 0,360' -draw 'ellipse 42,16 10,7 0,360'
small type-competition -fill '#e5a50a' -draw 'path "M 14,6 L 50,6 L 46,30 Q 32,42 18,30 Z"' \
    -fill none -stroke '#e5a50a' -strokewidth 5 -draw 'arc 4,8 22,26 90,270' -draw 'arc 42,8 60,26 270,90' \
    -stroke none -fill '#c88800' -draw 'rectangle 28,36 36,48' -fill '#8f5902' -draw 'rectangle 16,48 48,58'
small type-dx-contact -fill '#3465a4' -draw 'circle 32,32 32,4' \
    -fill '#73d216' -draw 'polygon 18,12 30,10 34,22 24,30 26,44 16,38 10,24' \
    -draw 'polygon 40,30 52,26 56,40 44,54 38,44' \
    -fill none -stroke '#bcd5ee' -strokewidth 2 -draw 'ellipse 32,32 12,28 0,360' -draw 'line 4,32 60,32'
small type-local-only -fill '#a40000' -draw 'polygon 32,4 62,30 2,30' \
    -fill '#edd400' -draw 'rectangle 10,30 54,60' -fill '#8f5902' -draw 'rectangle 26,40 38,60' \
    -fill '#729fcf' -draw 'rectangle 42,36 50,46'
small type-unknown-other -fill '#888a85' -draw 'circle 32,32 32,4' \
    -font "$font" -pointsize 44 -fill white -gravity center -annotate +0+1 '?'

# Categories.
small category-amateur -stroke '#2e3436' -strokewidth 5 -draw 'line 32,22 16,62' -draw 'line 32,22 48,62' \
    -draw 'line 22,48 42,48' -stroke none -fill '#cc0000' -draw 'circle 32,18 32,11' \
    -fill none -stroke '#cc0000' -strokewidth 4 -draw 'arc 6,-4 58,40 130,230' -draw 'arc 6,-4 58,40 310,50'
small category-business -fill '#8f5902' -draw 'roundrectangle 4,18 60,58 6,6' \
    -fill none -stroke '#5c3a00' -strokewidth 5 -draw 'roundrectangle 22,8 42,20 4,4' \
    -stroke none -fill '#c17d11' -draw 'rectangle 4,32 60,36' -fill '#fce94f' -draw 'rectangle 28,28 36,40'
small category-charity -fill '#ef2929' -stroke '#a40000' -strokewidth 3 \
    -draw 'path "M 32,58 C 4,38 0,20 10,12 C 20,4 30,10 32,20 C 34,10 44,4 54,12 C 64,20 60,38 32,58 Z"'
small category-fireman -fill '#f57900' -draw 'path "M 32,2 C 44,18 58,28 54,44 C 50,58 40,62 32,62 C 20,62 8,54 10,40 C 12,30 20,26 22,16 C 28,22 28,28 30,30 C 34,22 34,12 32,2 Z"' \
    -fill '#fce94f' -draw 'path "M 32,28 C 40,38 46,44 42,54 C 38,60 26,60 22,52 C 20,46 26,40 28,34 C 30,38 32,40 34,40 C 34,36 34,32 32,28 Z"'
small category-medical -fill white -stroke '#cc0000' -strokewidth 3 -draw 'circle 32,32 32,3' \
    -stroke none -fill '#cc0000' -draw 'rectangle 26,12 38,52' -draw 'rectangle 12,26 52,38'
small category-personal -fill '#3465a4' -draw 'circle 32,18 32,4' -draw 'ellipse 32,60 24,26 180,360'
small category-police -fill '#204a87' -draw 'path "M 32,2 L 58,12 C 58,36 48,52 32,62 C 16,52 6,36 6,12 Z"' \
    -fill '#fce94f' -draw 'polygon 32,14 36,26 48,26 38,34 42,46 32,38 22,46 26,34 16,26 28,26'
small category-scouts -fill '#4e9a06' -draw 'polygon 32,4 62,58 2,58' \
    -fill '#2e5c06' -draw 'polygon 32,24 44,58 20,58' -stroke '#8f5902' -strokewidth 3 -draw 'line 32,0 32,8'
small category-service -fill '#555753' -draw 'circle 32,32 32,6' -fill none \
    -stroke '#555753' -strokewidth 8 -draw 'line 32,2 32,62' -draw 'line 2,32 62,32' -draw 'line 11,11 53,53' \
    -draw 'line 53,11 11,53' -stroke none -fill '#d3d7cf' -draw 'circle 32,32 32,22'
small category-unknown -fill '#75507b' -draw 'roundrectangle 4,4 60,60 10,10' \
    -font "$font" -pointsize 44 -fill white -gravity center -annotate +0+1 '?'

# The contact form's decoration: a written page, an open notebook in front of it and a green pencil.
save -size 256x256 xc:none \
    -fill '#babdb6' -draw 'polygon 58,14 186,14 222,50 222,206 58,206' \
    -fill white -draw 'polygon 54,10 182,10 218,46 218,202 54,202' \
    -fill '#d3d7cf' -draw 'polygon 182,10 182,46 218,46' \
    -stroke '#9db8d2' -strokewidth 4 \
    -draw 'line 76,40 166,40' -draw 'line 76,60 196,60' -draw 'line 76,80 196,80' -draw 'line 76,100 196,100' \
    -draw 'line 76,120 196,120' -draw 'line 76,140 150,140' -stroke none \
    -fill '#204a87' -draw 'polygon 14,150 122,136 230,150 230,248 122,236 14,248' \
    -fill '#fdfdf8' -draw 'polygon 22,150 118,140 118,230 22,240' -draw 'polygon 126,140 222,150 222,240 126,230' \
    -stroke '#888a85' -strokewidth 3 -draw 'line 122,140 122,232' \
    -stroke '#c4c7c0' -strokewidth 3 \
    -draw 'line 34,166 106,158' -draw 'line 34,184 106,176' -draw 'line 34,202 106,194' -draw 'line 34,220 90,214' \
    -draw 'line 138,158 210,166' -draw 'line 138,176 210,184' -draw 'line 138,194 210,202' \
    -stroke none -fill '#4e9a06' -draw 'polygon 150,150 230,70 250,90 170,170' \
    -fill '#73d216' -draw 'polygon 150,150 230,70 240,80 160,160' \
    -fill '#e9b96e' -draw 'polygon 150,150 170,170 138,182' -fill '#2e3436' -draw 'polygon 138,182 146,174 144,180' \
    -fill '#ef2929' -draw 'polygon 230,70 240,60 260,80 250,90' \
    -filter Lanczos -resize 128x128 "$d/form-decoration.png"

# The about window's banner: the program's name on a blue band beside a mast sending waves.
save -size 320x80 gradient:'#0b2a57-#2f6db5' \
    -fill none -stroke '#dce8f7' -strokewidth 3 -draw 'line 38,24 26,72' -draw 'line 38,24 50,72' \
    -draw 'line 31,52 45,52' -strokewidth 2 -draw 'line 29,64 47,64' \
    -stroke '#8fb4e3' -strokewidth 3 -draw 'arc 24,8 52,36 125,235' -draw 'arc 24,8 52,36 305,55' \
    -draw 'arc 14,-2 62,46 130,230' -draw 'arc 14,-2 62,46 310,50' \
    -stroke none -fill '#ef2929' -draw 'circle 38,22 38,17' \
    -font "$font" -pointsize 27 -fill '#05162f' -annotate +78+44 'Vardel(c) v5.00' \
    -fill white -annotate +76+42 'Vardel(c) v5.00' \
    -font DejaVu-Sans -pointsize 12 -fill '#dce8f7' -annotate +78+64 'The amateur radio logbook' \
    "$d/about-banner.png"

# The resource file lists every picture; ImageSet finds them as :/images/<folder>/<name>.png.
{
    echo '<!DOCTYPE RCC>'
    echo '<RCC version="1.0">'
    echo '    <qresource prefix="/">'
    (cd "$root/assets" && find images -name '*.png' | LC_ALL=C sort | sed 's|.*|        <file>&</file>|')
    echo '    </qresource>'
    echo '</RCC>'
} >"$root/assets/images.qrc"
