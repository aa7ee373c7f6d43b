#!/bin/sh
# Renders the committed PNGs from their SVG sources; run it after editing an
# SVG. Needs rsvg-convert (apt-get install librsvg2-bin).
set -eu
cd "$(dirname "$0")/.."

render() { # source, size in pixels, PNG
  rsvg-convert --width "$2" --height "$2" --output "$3" "$1"
}

# The application icon, also the start window's picture. orvane.svg is the
# large drawing; the small sizes have drawings of their own, laid out on
# their pixel grids, where the large one would only blur.
for size in 16 32 48 64; do
  render "icons/orvane-$size.svg" "$size" "icons/orvane-$size.png"
done
for size in 128 256; do
  render icons/orvane.svg "$size" "icons/orvane-$size.png"
done

# The button pictures, and at twice the size for screens scaled to 200 %.
for name in add delete copy first prev next last; do
  render "images/$name.svg" 16 "images/$name.png"
  render "images/$name.svg" 32 "images/$name@2x.png"
done
