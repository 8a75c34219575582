# "cpack -G DEB" in a build folder makes lumo-watermark_VERSION_ARCH.deb of
# what "cmake --install" puts under /usr. The libraries it needs are found by
# dpkg-shlibdeps; what the programs load at run time without linking it (the
# TIFF plugin, the faces it draws with, the desktop's opener) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumo-watermark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "put a text watermark on many pictures at once")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumo Watermark puts a text watermark on one picture or on every picture of a folder, and can change their colours, size and file type on the way, with a live preview. The command lumo-batch does the same without a window.")
set(LUMO_MAINTAINER "Lumo Watermark developers <maintainers@lumo-watermark.invalid>"
    CACHE STRING "The Debian package's maintainer")
set(CPACK_PACKAGE_CONTACT ${LUMO_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, fonts-dejavu-core | fonts-liberation2, fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
