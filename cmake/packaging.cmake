# The Debian package of an installed build (scripts/package runs `cpack -G DEB`).

set(CPACK_PACKAGE_NAME number-bingo)
set(CPACK_PACKAGE_VENDOR "The Number Bingo developers")
set(CPACK_PACKAGE_CONTACT "The Number Bingo developers <maintainers@bingo5x5.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "number bingo on 5 x 5 cards against the computer")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop game of number bingo for one person against the computer, with Japanese\n"
    "texts. You arrange the numbers 1 to 25 on your card, then you and the computer\n"
    "call numbers in turn. The first call that leaves either side with five complete\n"
    "lines ends the game. The computer thinks in one of three modes, and your wins,\n"
    "losses and draws against each are kept per user.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries' own packages, found from what the executable links (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows ask for a Japanese gothic face; without one Qt falls back to whatever it
# finds, and the cards' fixed-width captions lose their widths.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk")

include(CPack)
