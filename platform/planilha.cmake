# Spreadsheet files: .xlsx written with libxlsxwriter, read back through libzip.
add_library(platform_planilha STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Planilha.h
    ${CMAKE_CURRENT_LIST_DIR}/Planilha.cpp
)
target_include_directories(platform_planilha PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(platform_planilha PUBLIC platform Qt6::Core
    PRIVATE PkgConfig::XLSXWRITER PkgConfig::LIBZIP)
