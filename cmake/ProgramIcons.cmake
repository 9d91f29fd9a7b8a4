# The program's pictures, drawn as SVG in resources/icons and turned into PNG at build time.
# The program icon: 16 and 32 px from the pixel-aligned small drawing, the other sizes from the
# full one. Tool bar pictures: their size and twice it, for screens scaled 2x.
set(QUILLO_ICON_SIZES 16 24 32 48 64 128 256)
set(QUILLO_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(QUILLO_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/icons/quillo.svg)
set(QUILLO_ICON_SMALL_SVG ${CMAKE_SOURCE_DIR}/resources/icons/quillo-small.svg)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

# Makes NAME-<size>.png from DRAWING for each size given; appends the files to PICTURES_VAR.
function(quillo_draw_pictures pictures_var drawing name)
    set(pictures ${${pictures_var}})
    foreach(size IN LISTS ARGN)
        set(picture ${QUILLO_ICON_DIR}/${name}-${size}.png)
        add_custom_command(OUTPUT ${picture}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLO_ICON_DIR}
            COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${picture} ${drawing}
            DEPENDS ${drawing}
            VERBATIM)
        list(APPEND pictures ${picture})
    endforeach()
    set(${pictures_var} ${pictures} PARENT_SCOPE)
endfunction()

# Adds the pictures to the resources of TARGET under :/icons (read by DrawnIcon()).
function(quillo_add_program_icons target)
    set(pictures)
    quillo_draw_pictures(pictures ${QUILLO_ICON_SMALL_SVG} quillo 16 32)
    quillo_draw_pictures(pictures ${QUILLO_ICON_SVG} quillo 24 48 64 128 256)
    foreach(name print-styles online-update)
        quillo_draw_pictures(pictures ${CMAKE_SOURCE_DIR}/resources/icons/${name}.svg ${name} 24 48)
    endforeach()
    qt_add_resources(${target} drawn_icons PREFIX /icons BASE ${QUILLO_ICON_DIR} FILES ${pictures})
endfunction()
