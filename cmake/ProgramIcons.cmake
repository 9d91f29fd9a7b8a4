# The program's icon, drawn as SVG in resources/icons and turned into PNG pictures at build
# time: 16 and 32 px from the pixel-aligned small drawing, the other sizes from the full one.
set(QUILLO_ICON_SIZES 16 24 32 48 64 128 256)
set(QUILLO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(QUILLO_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/icons/quillo.svg)
set(QUILLO_ICON_SMALL_SVG ${CMAKE_SOURCE_DIR}/resources/icons/quillo-small.svg)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# Adds the pictures to the resources of TARGET under :/program-icon (read by ProgramIcon()).
function(quillo_add_program_icons target)
    set(pictures)
    foreach(size IN LISTS QUILLO_ICON_SIZES)
        if(size EQUAL 16 OR size EQUAL 32)
            set(drawing ${QUILLO_ICON_SMALL_SVG})
        else()
            set(drawing ${QUILLO_ICON_SVG})
        endif()
        set(picture ${QUILLO_ICON_DIR}/quillo-${size}.png)
        add_custom_command(OUTPUT ${picture}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_ICON_DIR}
            COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${picture} ${drawing}
            DEPENDS ${drawing}
            VERBATIM)
        list(APPEND pictures ${picture})
    endforeach()
    qt_add_resources(${target} program_icon PREFIX /program-icon BASE ${QUILLO_ICON_DIR} FILES ${pictures})
endfunction()
