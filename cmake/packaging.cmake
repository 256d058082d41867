# Installing and packaging: the program, its manual page gzipped, the shell
# completions where bash-completion and zsh look for them, and the copyright
# and changelog files a Debian package carries; CPack makes of them a .deb and
# a .tar.gz.

include(GNUInstallDirs)
set(tonwerk_docdir ${CMAKE_INSTALL_DATADIR}/doc/tonwerk)

# Compressed as Debian wants them: at the highest level, without a name or a
# time stamp, so that the same sources give the same bytes.
function(tonwerk_gzip source target)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${CMAKE_CURRENT_BINARY_DIR}/${target}
    DEPENDS ${source} VERBATIM)
endfunction()
tonwerk_gzip(${CMAKE_CURRENT_SOURCE_DIR}/doc/tonwerk.1 tonwerk.1.gz)
tonwerk_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog changelog.gz)
# Made with the program, so that the program alone is enough to install.
add_custom_target(tonwerk_docs DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/tonwerk.1.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_dependencies(tonwerk tonwerk_docs)

# The copyright file in Debian's machine-readable format, with the licence of
# LICENSE, its paragraphs indented and separated by " ." lines.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyrightline "${licence}")
set(TONWERK_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " TONWERK_LICENSE " ${licence}")
set(TONWERK_CONTACT "tonwerk@example.org")
configure_file(packaging/copyright.in copyright @ONLY)

install(TARGETS tonwerk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tonwerk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES completion/tonwerk.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME tonwerk)
install(FILES completion/_tonwerk DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION ${tonwerk_docdir})

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME tonwerk)
set(CPACK_PACKAGE_VENDOR "The tonwerk developers")
set(CPACK_PACKAGE_CONTACT "The tonwerk developers <${TONWERK_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert MIDI and RTTTL tunes into ring tones for the Orlix device")
set(CPACK_PACKAGE_DESCRIPTION
    "tonwerk reads a Standard MIDI File or an RTTTL text and writes an upload
file of console commands that stores the tune in the Orlix device's ring tone
directory, an include file of tone records for the device's firmware, or a
wave file that previews the tune as the device's ring tone generator or its
12-instrument synthesizer plays it. It can also print a summary of what the
device will play and draw the tune as a piano roll in SVG.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
