# Each layer sees only the layers beneath it: a target's include root is a folder of links to the
# folders it may use, so `#include "game/..."` from the engine fails to compile. A link may name a
# sub-folder, which shows that folder alone of its parent:
#   wintrovale_include_root(target engine)                        -> "engine/..." only
#   wintrovale_include_root(target engine bridge game/contract)   -> those, and of the game only its contract
function(wintrovale_include_root target)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    file(MAKE_DIRECTORY "${root}")
    foreach(layer IN LISTS ARGN)
        get_filename_component(parent "${root}/${layer}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        if(NOT EXISTS "${root}/${layer}")
            file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${layer}" "${root}/${layer}" SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
