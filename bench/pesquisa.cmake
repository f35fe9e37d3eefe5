# Lookup dialog on a large RAS table: open, type a search, first screen of rows.
add_executable(bench_pesquisa ${CMAKE_CURRENT_LIST_DIR}/bench_pesquisa.cpp)
target_link_libraries(bench_pesquisa PRIVATE shell_pesquisa Qt6::Widgets Qt6::Sql Qt6::Test)
