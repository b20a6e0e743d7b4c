# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
# Installs the build into a scratch prefix and checks that each flavour's executable, desktop file and
# icon land where desktops look for them, with the text recognition module the programs load, and that
# each desktop file names its executable and icon.
# Then hides one built program, as after scripts/run (which builds only the one it starts), and checks
# that the other is installed with its files and the missing one is skipped with a note; with neither
# built, the install fails and says why.
cmake_policy(VERSION 3.25)

set(executables inkwarden pagewright)
set(ids app.inkwarden.notes app.inkwarden.pagewright)

# Runs cmake --install into PREFIX; sets <result_var> and <output_var>.
function(install_into prefix result_var output_var)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

# The executable, desktop file and icon of one flavour: all there (expect_present TRUE) or none.
function(check_flavour prefix executable id expect_present)
  set(desktop ${prefix}/share/applications/${id}.desktop)
  foreach(file ${prefix}/bin/${executable} ${desktop} ${prefix}/share/icons/hicolor/scalable/apps/${id}.svg)
    if(expect_present AND NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    elseif(NOT expect_present AND EXISTS ${file})
      message(FATAL_ERROR "installed although ${executable} was not built: ${file}")
    endif()
  endforeach()
  if(expect_present)
    file(STRINGS ${desktop} lines)
    foreach(expected "Exec=${executable} %F" "Icon=${id}" "Type=Application")
      if(NOT expected IN_LIST lines)
        message(FATAL_ERROR "${desktop} lacks the line '${expected}'")
      endif()
    endforeach()
  endif()
endfunction()

set(hidden ${BUILD_DIR}/bin/install-check-hidden)
foreach(executable IN LISTS executables)
  # A run cut short (killed between the moves) left them here: put them back.
  if(EXISTS ${hidden}/${executable} AND NOT EXISTS ${BUILD_DIR}/bin/${executable})
    file(RENAME ${hidden}/${executable} ${BUILD_DIR}/bin/${executable})
  endif()
endforeach()

install_into(${PREFIX} result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}\n${output}")
endif()
foreach(executable id IN ZIP_LISTS executables ids)
  check_flavour(${PREFIX} ${executable} ${id} TRUE)
endforeach()

# Text recognition, loaded by the programs from lib/inkwarden beside their bin folder.
if(NOT EXISTS ${PREFIX}/lib/inkwarden/libinkwarden_textengine.so)
  message(FATAL_ERROR "not installed: the text recognition module ${PREFIX}/lib/inkwarden/libinkwarden_textengine.so")
endif()
# The camera, loaded the same way on the first capture.
if(NOT EXISTS ${PREFIX}/lib/inkwarden/libinkwarden_camera.so)
  message(FATAL_ERROR "not installed: the camera module ${PREFIX}/lib/inkwarden/libinkwarden_camera.so")
endif()

file(STRINGS ${PREFIX}/share/applications/app.inkwarden.pagewright.desktop lines)
if(NOT "MimeType=application/pdf;" IN_LIST lines)
  message(FATAL_ERROR "the PDF flavour's desktop file does not claim PDF files")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  foreach(id IN LISTS ids)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${id}.desktop
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "desktop-file-validate rejects ${id}.desktop")
    endif()
  endforeach()
endif()

# Only what was built. The programs are moved aside just for the install and back at once, before any
# check can stop the script.
file(REMOVE_RECURSE ${hidden})
file(MAKE_DIRECTORY ${hidden})
file(RENAME ${BUILD_DIR}/bin/pagewright ${hidden}/pagewright)
install_into(${PREFIX} one_result one_output)
file(RENAME ${BUILD_DIR}/bin/inkwarden ${hidden}/inkwarden)
install_into(${PREFIX}-none none_result none_output)
file(RENAME ${hidden}/inkwarden ${BUILD_DIR}/bin/inkwarden)
file(RENAME ${hidden}/pagewright ${BUILD_DIR}/bin/pagewright)
file(REMOVE_RECURSE ${hidden})

if(NOT one_result EQUAL 0)
  message(FATAL_ERROR "cmake --install with only inkwarden built failed: ${one_result}\n${one_output}")
endif()
check_flavour(${PREFIX} inkwarden app.inkwarden.notes TRUE)
check_flavour(${PREFIX} pagewright app.inkwarden.pagewright FALSE)
if(NOT one_output MATCHES "Not built, so not installed: pagewright")
  message(FATAL_ERROR "the skipped program is not named:\n${one_output}")
endif()

if(none_result EQUAL 0)
  message(FATAL_ERROR "cmake --install with nothing built succeeded:\n${none_output}")
endif()
if(NOT none_output MATCHES "neither program is built yet")
  message(FATAL_ERROR "an install with nothing built does not say why:\n${none_output}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-none)
