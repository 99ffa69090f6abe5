# One static library per layer, each seeing only its own headers and those of the layers below.
#
# penvia_add_layer(NAME
#                  SHOWS path...      folders (or single headers) of the source tree it owns
#                  SOURCES file...    its sources; none makes an interface library, ready for more
#                  LAYERS target...   the layers below it that it links
#                  LIBS target...)    other libraries it links
#
# Includes are written from the source root ("link/CDataKey.h"). A layer's include path is not
# the source root but a folder of symbolic links made here, build/<preset>/layers/NAME, holding
# the paths the layer SHOWS and those of every layer below it. An include of a layer above finds
# no file there, so the build fails where the include is written. Consumers of a layer get the
# same restricted view.
function(penvia_add_layer name)
  cmake_parse_arguments(ARG "" "" "SHOWS;SOURCES;LAYERS;LIBS" ${ARGN})

  set(shown ${ARG_SHOWS})
  foreach(below IN LISTS ARG_LAYERS)
    get_target_property(below_shown ${below} PENVIA_LAYER_SHOWS)
    list(APPEND shown ${below_shown})
  endforeach()
  list(REMOVE_DUPLICATES shown)

  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${view})
  foreach(path IN LISTS shown)
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${view}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${view}/${path} SYMBOLIC)
  endforeach()

  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  set_target_properties(${name} PROPERTIES PENVIA_LAYER_SHOWS "${shown}")
  target_include_directories(${name} ${scope} ${view})
  target_link_libraries(${name} ${scope} ${ARG_LAYERS} ${ARG_LIBS})
endfunction()
