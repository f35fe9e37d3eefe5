# The units of a target are compiled together, a batch of them in one compiler run: the Qt,
# test and sanitizer code that every unit instantiates is then generated once per batch instead
# of once per unit, which takes the build's processor time to less than half. A file-local name
# (an anonymous namespace, a static function) must therefore be unique within its target; a
# unit whose cases and helpers share names with another unit of its test program is marked to
# be compiled alone (SKIP_UNITY_BUILD_INCLUSION, beside the program).
option(PRAVENTUM_UNIDADES_JUNTAS "Compile each target's units together, in batches" ON)
set(CMAKE_UNITY_BUILD ${PRAVENTUM_UNIDADES_JUNTAS})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
if(PRAVENTUM_UNIDADES_JUNTAS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes a type of a unit's anonymous namespace, used by a class of that unit, for one
    # shared through a header once the unit is not the file compiled.
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# A unit that opens a namespace of ours to the whole file (`using namespace X;` outside a
# function) would open it to the units compiled after it in its batch, whose names may then
# become ambiguous: such a unit is compiled alone. (The standard library's namespaces are safe.)
function(praventum_unidades_que_abrem_namespaces)
    if(NOT PRAVENTUM_UNIDADES_JUNTAS)
        return()
    endif()
    _praventum_alvos_compilados(alvos)
    foreach(alvo IN LISTS alvos)
        get_target_property(pasta ${alvo} SOURCE_DIR)
        _praventum_arquivos_do_alvo(${alvo} arquivos)
        list(FILTER arquivos INCLUDE REGEX "\\.(cpp|cc|cxx)$")
        foreach(caminho IN LISTS arquivos)
            file(STRINGS "${caminho}" abertos REGEX "^using namespace ")
            list(FILTER abertos EXCLUDE REGEX "^using namespace (std|Qt)[:;]")
            if(abertos)
                set_source_files_properties("${caminho}" DIRECTORY "${pasta}"
                                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endforeach()
endfunction()
