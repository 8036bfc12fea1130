# The Debian package of an installed build (scripts/package runs `cpack -G DEB`).

set(CPACK_PACKAGE_NAME number-bingo)
set(CPACK_PACKAGE_VENDOR "The Number Bingo developers")
set(CPACK_PACKAGE_CONTACT "${BINGO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number bingo on 5 x 5 cards against the computer")
# Lines of at most 80 columns, as Debian's policy has them.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop game of number bingo for one person against the computer, with\n"
    "Japanese texts. You arrange the numbers 1 to 25 on your card, then you and the\n"
    "computer call numbers in turn. The first call that leaves either side with five\n"
    "complete lines ends the game. The computer thinks in one of three modes, and\n"
    "your wins, losses and draws against each are kept per user.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The executable is stripped of its symbols and of the compiler's notes at install
# (src/CMakeLists.txt), where CPack asks for stripping.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of this version: its entry heads data/changelog.Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BINGO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' own packages, found from what the executable links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a Japanese face every text of the game is empty boxes: a dependency, not a
# recommendation. Any of the gothic faces the game looks for will do (src/platform/qt).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
# Qt's own texts (the name field's menu, the error box's button) in the player's language:
# Qt's core library only recommends them, and an install without recommendations would
# show them in English on a Japanese system.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# Native Wayland is for sessions without an X server: Debian's GNOME session has
# XWayland, where the game goes by itself.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
# No Homepage: the game has no public project page.

include(CPack)
