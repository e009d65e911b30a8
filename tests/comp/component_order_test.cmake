# The link-order check of the component library over made-up graphs: a clean one, an upward
# link, a link within one level and a private link are told apart.
include(${CMAKE_CURRENT_LIST_DIR}/../../comp/nyx_msg/component_order.cmake)
set(levels graphics forms "edits,popups" chatview)

function(expect_faults expected)
  ny_component_order_faults(found "${levels}")
  if(NOT "${found}" STREQUAL "${expected}")
    message(FATAL_ERROR "expected faults [${expected}], found [${found}]")
  endif()
endfunction()

set(NY_LINKS_graphics core Qt6::Gui)
set(NY_LINKS_forms graphics core)
set(NY_LINKS_edits forms graphics)
set(NY_LINKS_popups forms)
set(NY_LINKS_chatview edits popups forms)
expect_faults("")

set(NY_LINKS_forms graphics edits)
expect_faults("forms -> edits")

set(NY_LINKS_forms graphics)
set(NY_LINKS_popups forms edits)
expect_faults("popups -> edits")

set(NY_LINKS_popups forms)
set(NY_LINKS_graphics core chatview forms)
expect_faults("graphics -> chatview;graphics -> forms")
