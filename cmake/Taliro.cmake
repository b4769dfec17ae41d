# Shared build settings and helpers for the subsystem libraries.

set(TALIRO_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# The headers nearly every translation unit includes; compiled once per target.
set(TALIRO_CORE_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QVariant>
    <QtCore/QList> <QtCore/QHash> <QtCore/QMap> <QtCore/QJsonObject>
    <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QPointer> <functional>
    <memory>)
set(TALIRO_WIDGETS_PCH ${TALIRO_CORE_PCH} <QtWidgets/QWidget> <QtWidgets/QLabel>
    <QtWidgets/QPushButton> <QtGui/QPainter> <QtGui/QColor>)

# CMake 3.25's moc step under Ninja re-runs only when a header it already
# knows changes, so a new Q_OBJECT file added by glob would link without its
# moc code. When a target's file list changes, its moc stamp is removed so
# the step runs again.
function(taliro_autogen_on_new_files target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_files.txt)
  string(REPLACE ";" "\n" content "${ARGN}")
  set(old "")
  if(EXISTS ${list_file})
    file(READ ${list_file} old)
  endif()
  if(NOT old STREQUAL content)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${content}")
  endif()
endfunction()

# taliro_library(<target> [WIDGETS] [DIR <dir>] [EXCLUDE <regex>] [SOURCES ...] LIBS ...)
# Globs the .cpp/.h files of DIR (default: the current folder, not recursive)
# into a static library named <target>. Without WIDGETS, the library links
# Qt Core/Network only, so a stray widget include fails to build.
function(taliro_library target)
  cmake_parse_arguments(ARG "WIDGETS" "DIR;EXCLUDE" "LIBS;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${target} STATIC ${sources} ${ARG_SOURCES})
  taliro_autogen_on_new_files(${target} ${sources} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${ARG_DIR})
  target_compile_options(${target} PRIVATE ${TALIRO_WARNINGS})
  if(ARG_WIDGETS)
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network ${ARG_LIBS})
    target_precompile_headers(${target} PRIVATE ${TALIRO_WIDGETS_PCH})
  else()
    target_link_libraries(${target} PUBLIC Qt6::Core Qt6::Network ${ARG_LIBS})
    target_precompile_headers(${target} PRIVATE ${TALIRO_CORE_PCH})
  endif()
endfunction()

# taliro_test(<name> [SOURCES ...] LIBS ...)
# Without SOURCES: every .cpp of the current folder, so several people can add
# test files to one folder without touching this list.
# A GoogleTest executable with the shared test main (QApplication offscreen,
# a private HOME), registered with CTest test by test.
function(taliro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return() # a folder whose tests have not been written yet
  endif()
  add_executable(${name} ${ARG_SOURCES})
  taliro_autogen_on_new_files(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TALIRO_WARNINGS})
  target_link_libraries(${name} PRIVATE taliro_test_support ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${TALIRO_WIDGETS_PCH} <gtest/gtest.h>)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1"
               TIMEOUT 120)
endfunction()

# taliro_add_subdirectories([DIR <dir>])
# Adds every immediate subfolder of DIR (default: the current folder) that has
# a CMakeLists.txt, so a new subsystem, layer or test folder needs no edit here.
function(taliro_add_subdirectories)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB children LIST_DIRECTORIES true ${ARG_DIR}/*)
  foreach(dir IN LISTS children)
    if(EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
