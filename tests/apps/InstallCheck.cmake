# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallCheck.cmake
# Installs the build into a scratch prefix and checks that each flavour's executable, desktop file and
# icon land where desktops look for them, and that each desktop file names its executable and icon.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(pair IN ITEMS "inkwarden;app.inkwarden.notes" "pagewright;app.inkwarden.pagewright")
  list(GET pair 0 executable)
  list(GET pair 1 id)
  set(desktop ${PREFIX}/share/applications/${id}.desktop)
  foreach(file ${PREFIX}/bin/${executable} ${desktop} ${PREFIX}/share/icons/hicolor/scalable/apps/${id}.svg)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
  endforeach()
  file(STRINGS ${desktop} lines)
  foreach(expected "Exec=${executable} %F" "Icon=${id}" "Type=Application")
    if(NOT expected IN_LIST lines)
      message(FATAL_ERROR "${desktop} lacks the line '${expected}'")
    endif()
  endforeach()
endforeach()

file(STRINGS ${PREFIX}/share/applications/app.inkwarden.pagewright.desktop lines)
if(NOT "MimeType=application/pdf;" IN_LIST lines)
  message(FATAL_ERROR "the PDF flavour's desktop file does not claim PDF files")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  foreach(id app.inkwarden.notes app.inkwarden.pagewright)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${id}.desktop
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "desktop-file-validate rejects ${id}.desktop")
    endif()
  endforeach()
endif()
file(REMOVE_RECURSE ${PREFIX})
