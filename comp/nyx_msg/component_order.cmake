# The link order of the component library. Each entry of NY_COMPONENT_LEVELS is one level: a
# comma-separated list of libraries, lowest level first. A library may link libraries of lower
# levels only, never one of its own level or above; a lower library reaches a higher one
# through a hook it declares.
#
# ny_component_order_faults(<out> <levels>) sets <out> to one line per forbidden link
# ("<library> -> <library above it>"). The links of a library come from the variable
# NY_LINKS_<library> when it is set (so a script can check a made-up graph), from the target's
# LINK_LIBRARIES and INTERFACE_LINK_LIBRARIES otherwise.
function(ny_component_order_faults out levels)
  set(faults)
  set(level 0)
  foreach(entry IN LISTS levels)
    string(REPLACE "," ";" libs "${entry}")
    foreach(lib IN LISTS libs)
      set(level_of_${lib} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  foreach(entry IN LISTS levels)
    string(REPLACE "," ";" libs "${entry}")
    foreach(lib IN LISTS libs)
      if(DEFINED NY_LINKS_${lib})
        set(links ${NY_LINKS_${lib}})
      elseif(TARGET ${lib})
        get_target_property(direct ${lib} LINK_LIBRARIES)
        get_target_property(iface ${lib} INTERFACE_LINK_LIBRARIES)
        set(links)
        foreach(l IN LISTS direct iface)
          # PRIVATE links of a static library appear as $<LINK_ONLY:x> in its interface.
          string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
          list(APPEND links ${l})
        endforeach()
      else()
        list(APPEND faults "${lib}: no such library")
        continue()
      endif()
      foreach(dep IN LISTS links)
        if(DEFINED level_of_${dep} AND NOT level_of_${dep} LESS level_of_${lib})
          list(APPEND faults "${lib} -> ${dep}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES faults)
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()
