# Two packages from the one install tree: a Debian package for the whole
# system, and the per-user setup, a self-extracting script whose header
# (packaging/setup-header.sh.in) installs into the user's home.
set(CPACK_PACKAGE_NAME zel)
set(CPACK_PACKAGE_VENDOR "The ZEL developers")
# A publisher names its own address; the default lies on the reserved
# .invalid domain, like the default repositories.
set(ZEL_PACKAGE_CONTACT "The ZEL developers <zel@zel.invalid>" CACHE STRING "The maintainer the packages name")
set(CPACK_PACKAGE_CONTACT "${ZEL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop skin engine that runs Moxlets, skinned desktop applets")
set(CPACK_PACKAGE_DESCRIPTION "ZEL runs Moxlets: small skinned desktop applets that a designer writes as
plain-text scripts, with their pictures on the local disk or on an HTTP or
FTP server. ZELLoader starts a Moxlet with a double click on its launch
document; zeltool runs one headlessly and prints its state as JSON.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB STGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Qt and libcurl packages come from the programs' and modules' own
# links; the window system plugins are loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, fonts-dejavu-core, shared-mime-info, desktop-file-utils")

set(CPACK_STGZ_HEADER_FILE ${PROJECT_SOURCE_DIR}/packaging/setup-header.sh.in)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackagingPerGenerator.cmake)

include(CPack)
