# Spreadsheet files written at build time from text descriptions by real spreadsheet writers
# (Debian's python3-xlwt for .xls, python3-xlsxwriter for .xlsx): the import template and the
# import tests' workbooks.
find_program(QUILLO_SHEET_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(QUILLO_WRITE_SHEET ${CMAKE_SOURCE_DIR}/tools/spreadsheets/write_sheet.py)

# quillo_write_sheet(<description> <output>): a rule that writes output from description.
function(quillo_write_sheet description output)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${QUILLO_SHEET_PYTHON} ${QUILLO_WRITE_SHEET} ${description} ${output}
        DEPENDS ${description} ${QUILLO_WRITE_SHEET}
        COMMENT "Writing ${output}" VERBATIM)
endfunction()
