#!/bin/sh
# Bakes the game's five bitmap fonts from the DejaVu fonts into <data folder>/td/data/fonts:
#   bake_game_fonts.sh <font_baker executable> <data folder>
set -eu
baker=$1
fonts=$2/td/data/fonts
dejavu=/usr/share/fonts/truetype/dejavu
chars=32-126,160-255,0x400-0x45F,0x2013-0x2014,0x2018-0x201E,0x2026
mkdir -p "$fonts"
"$baker" "$dejavu/DejaVuSans-Bold.ttf" 32 "$fonts/main_32_1" "$chars" --page 512x512
"$baker" "$dejavu/DejaVuSans.ttf" 32 "$fonts/main_32_2" "$chars" --page 512x512
"$baker" "$dejavu/DejaVuSans-Bold.ttf" 42 "$fonts/main_42_2" "$chars" --page 512x512
"$baker" "$dejavu/DejaVuSans-Bold.ttf" 80 "$fonts/main_80" "$chars" --page 1024x1024
"$baker" "$dejavu/DejaVuSansCondensed-Bold.ttf" 42 "$fonts/main_42_3" "$chars" --page 512x512
