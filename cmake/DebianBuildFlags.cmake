# Debian's build flags with all hardening, as a package that asks for hardening=+all gets them:
# stack protector, _FORTIFY_SOURCE, format checks, RELRO with immediate binding (-z now), and the
# source directory mapped to "." in what the compiler writes (dpkg-buildflags maps the directory
# it runs in).
find_program(QUOR_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT QUOR_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "QUOR_DEBIAN_BUILD_FLAGS needs dpkg-buildflags: install the Debian package dpkg-dev")
endif()
function(quor_debian_flag name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${QUOR_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
quor_debian_flag(CPPFLAGS cppflags)
quor_debian_flag(CXXFLAGS cxxflags)
quor_debian_flag(LDFLAGS ldflags)
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${ldflags}")
message(STATUS "Debian build flags: ${cppflags} ${cxxflags} / ${ldflags}")
