#!/bin/sh
# Makes camera.jpg: a generated picture with what a camera and a photographer
# put in a file. Needs ImageMagick, exiftool, gcc and liblcms2-dev.
set -e
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/profile.c" <<'C'
#include <lcms2.h>
/* A Display P3 like profile: P3 primaries, D65 white, the sRGB tone curve. */
int main(int argc, char** argv)
{
    cmsCIExyY white = {0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
    cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(NULL, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsMLU* description = cmsMLUalloc(NULL, 1);
    cmsMLU* copyright = cmsMLUalloc(NULL, 1);
    cmsMLUsetASCII(description, "en", "US", "Test Display P3");
    cmsMLUsetASCII(copyright, "en", "US", "No copyright, test profile");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsWriteTag(profile, cmsSigCopyrightTag, copyright);
    return argc == 2 && cmsSaveProfileToFile(profile, argv[1]) ? 0 : 1;
}
C
gcc "$work/profile.c" -o "$work/profile" -llcms2
"$work/profile" "$work/p3.icc"
convert -size 40x30 xc:green "$work/thumb.jpg"
convert -size 320x240 gradient:orange-navy -quality 92 "$work/camera.jpg"
exiftool -q -overwrite_original "-ICC_Profile<=$work/p3.icc" -Orientation#=6 \
    -Make=ExampleCam -Model=EC-1 -Artist="Ada Example" -Copyright="(c) 2026 Ada Example" \
    -DateTimeOriginal="2026:05:04 10:20:30" -XResolution=300 -YResolution=300 -ResolutionUnit=inches \
    -ExifImageWidth=320 -ExifImageHeight=240 \
    -GPSLatitude=48.8584 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=E -GPSAltitude=35 \
    -XMP-dc:Rights="All rights reserved, Ada Example" -XMP-dc:Creator="Ada Example" \
    -XMP-exif:GPSLatitude="48.8584 N" -XMP-exif:GPSLongitude="2.2945 E" \
    -IPTC:Caption-Abstract="A gradient at dawn" -IPTC:Keywords=gradient \
    "-ThumbnailImage<=$work/thumb.jpg" "$work/camera.jpg"
cp "$work/camera.jpg" camera.jpg
