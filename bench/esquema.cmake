add_executable(bench_esquema ${CMAKE_CURRENT_SOURCE_DIR}/bench_esquema.cpp)
target_link_libraries(bench_esquema PRIVATE db platform Qt6::Sql Qt6::Core)
