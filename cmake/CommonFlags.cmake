# One interface target carries the flags every target of the project shares.
add_library(mesalto_flags INTERFACE)
target_compile_options(mesalto_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
target_compile_definitions(mesalto_flags INTERFACE
  QT_NO_KEYWORDS QT_NO_FOREACH QT_USE_QSTRINGBUILDER)
if(MESALTO_WERROR)
  target_compile_options(mesalto_flags INTERFACE -Werror)
endif()
if(MESALTO_ASAN)
  target_compile_options(mesalto_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(mesalto_flags INTERFACE -fsanitize=address,undefined)
endif()
