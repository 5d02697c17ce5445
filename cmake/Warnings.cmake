# Our own targets build with every common warning, and a warning fails the build.
function(wintrovale_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wshadow -Wnon-virtual-dtor)
endfunction()
