#!/bin/sh
# Makes the pictures whose EXIF data the text-field tests read
# (ImageMagick and exiftool).
set -e
cd "$(dirname "$0")"
for picture in fields.jpg fields.png; do
    convert -size 32x24 xc:'#808080' -strip -define png:exclude-chunks=date,time "$picture"
    exiftool -q -overwrite_original -charset exif=utf8 \
        -EXIF:Make='Canon' -EXIF:Model='Canon EOS R5' -EXIF:LensModel='RF24-105mm F4 L IS USM' \
        -EXIF:Artist='Jane Doe' -EXIF:Copyright='© Jane Doe' \
        -EXIF:DateTimeOriginal='2023:07:14 09:05:03' -EXIF:ModifyDate='2024:01:02 03:04:05' "$picture"
done
