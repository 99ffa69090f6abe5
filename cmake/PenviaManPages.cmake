# Manual pages: the text each program prints for --help and --version is the one source of its
# page, turned into roff by help2man when the program is built.
find_program(PENVIA_HELP2MAN help2man)
if(NOT PENVIA_HELP2MAN)
  message(STATUS "help2man not found: the manual pages are not made (scripts/bootstrap installs it)")
endif()

# penvia_add_man_page(TARGET "what the program is"): writes man/TARGET.1 in the build tree after
# TARGET is built, and installs it into share/man/man1.
function(penvia_add_man_page target description)
  if(NOT PENVIA_HELP2MAN)
    return()
  endif()
  set(page ${PROJECT_BINARY_DIR}/man/${target}.1)
  # The sections --help does not carry (environment, files, see also) come from docs/man.
  set(include ${PROJECT_SOURCE_DIR}/docs/man/${target}.h2m)
  set(include_option "")
  set(include_file "")
  if(EXISTS ${include})
    set(include_option --include=${include})
    set(include_file ${include})
  endif()
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            ${PENVIA_HELP2MAN} --no-info --section=1 --name=${description} --output=${page}
            ${include_option} $<TARGET_FILE:${target}>
    DEPENDS ${target} ${include_file}
    COMMENT "Writing the manual page ${target}.1"
    VERBATIM)
  # Installed compressed, as manual pages are.
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9 -n -c ${page} > ${page}.gz
    DEPENDS ${page}
    VERBATIM)
  add_custom_target(${target}_man ALL DEPENDS ${page} ${page}.gz)
  install(FILES ${page}.gz DESTINATION share/man/man1)
endfunction()
