# Shared compile settings for every target of the project.
add_library(quor_options INTERFACE)
target_compile_options(quor_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wunused -Woverloaded-virtual -Wimplicit-fallthrough)
if(QUOR_WERROR)
  target_compile_options(quor_options INTERFACE -Werror)
endif()
if(QUOR_SANITIZE)
  target_compile_options(quor_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quor_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUOR_FUZZ)
  # Instrument the libraries for coverage; only the fuzz executables link the fuzzer main.
  target_compile_options(quor_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quor_options INTERFACE -fsanitize=address,undefined)
endif()
