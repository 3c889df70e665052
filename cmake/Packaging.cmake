# What the Debian package holds beyond the programs and resources: manual
# pages, shell completion, the copyright file and the changelog, and the
# CPack settings that make `cpack -G DEB` (scripts/package) build it.

# Manual pages and the changelog are compressed as Debian installs them:
# gzip -9 without a name or time in the header, so the package is the same
# from one build to the next.
set(QUINTAVO_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
set(package_files "")
function(quintavo_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
  set(package_files ${package_files} ${output} PARENT_SCOPE)
endfunction()

foreach(page quintavo quintavo-cli)
  configure_file(content/man/${page}.1.in ${QUINTAVO_PACKAGE_DIR}/${page}.1 @ONLY)
  quintavo_gzip(${QUINTAVO_PACKAGE_DIR}/${page}.1 ${QUINTAVO_PACKAGE_DIR}/${page}.1.gz)
endforeach()
quintavo_gzip(${CMAKE_SOURCE_DIR}/content/package/changelog ${QUINTAVO_PACKAGE_DIR}/changelog.gz)
add_custom_target(quintavo_package_files ALL DEPENDS ${package_files})

install(FILES ${QUINTAVO_PACKAGE_DIR}/quintavo.1.gz ${QUINTAVO_PACKAGE_DIR}/quintavo-cli.1.gz
  DESTINATION share/man/man1)
install(FILES content/completion/quintavo-cli.bash
  DESTINATION share/bash-completion/completions RENAME quintavo-cli)
install(FILES content/completion/_quintavo-cli DESTINATION share/zsh/vendor-completions)
install(FILES content/package/copyright ${QUINTAVO_PACKAGE_DIR}/changelog.gz DESTINATION share/doc/quintavo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quintavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quintavo team")
set(CPACK_PACKAGE_CONTACT "The Quintavo team <team@quintavo.app>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drum lessons with real sound and an animated kit")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Quintavo teaches drum grooves in many styles, the grooves of famous records,
coordination and rudiment exercises, and technique lessons on video. Every
lesson shows its notation with a moving bar marker and a drum kit that
lights up as each stroke is heard, played through FluidSynth with the
program's own drum sound font. Change the tempo, mute any limb, the
metronome or the bass line, practise fills, run a practice timer or a tempo
trainer, and play along on an electronic kit that is scored stroke by stroke.

The command-line companion quintavo-cli lists the lessons, exports their MIDI
files, renders them to WAV and plays them without a window.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quintavo.app/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Libraries come from dpkg-shlibdeps; what the program loads at run time
# without linking it is named here: the SQLite driver of Qt SQL (the practice
# journal) and the GStreamer plugins Qt Multimedia decodes the technique
# videos (H.264/AAC) with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, gstreamer1.0-plugins-good, gstreamer1.0-libav")
# LilyPond engraves notation at run time where the program offers it; the
# lessons themselves ship engraved, so it stays a recommendation.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "lilypond")
set(CPACK_STRIP_FILES ON)
# Most of the package is PNG, H.264 and sound-font samples, which xz shrinks
# by a few per cent more than gzip at fifteen times the time.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
