# What the enrolment grids of tenants, owners and vendors share: the participation column's rule and
# the changed flag (Qt Core only), and the window's layout pieces and failure handling.
add_library(pwcrv_enrolment_grid STATIC participation_grid.cpp participation_grid.h)
target_link_libraries(pwcrv_enrolment_grid PUBLIC pwcrv_grid pwcrv_ledger pwcrv_base Qt6::Core)

add_library(pwcrv_enrolment_grid_view STATIC enrolment_grid_dialog.cpp enrolment_grid_dialog.h)
target_link_libraries(pwcrv_enrolment_grid_view PUBLIC pwcrv_enrolment_grid pwcrv_ui Qt6::Widgets)
