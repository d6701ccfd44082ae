# Tenant enrolment: the participation screen's model and the two files it writes (Qt Core only).
add_library(pwcrv_enrolment_tenants STATIC
    tenant_export.cpp tenant_export.h
    tenant_join_rows.cpp tenant_join_rows.h
    tenant_recurring_upload.cpp tenant_recurring_upload.h
    tenant_update.cpp tenant_update.h)
target_link_libraries(pwcrv_enrolment_tenants PUBLIC pwcrv_enrolment_grid pwcrv_grid pwcrv_ledger pwcrv_base Qt6::Core)

# The participation screen's window.
add_library(pwcrv_enrolment_tenants_view STATIC
    tenant_update_dialog.cpp tenant_update_dialog.h)
target_link_libraries(pwcrv_enrolment_tenants_view PUBLIC pwcrv_enrolment_tenants pwcrv_enrolment_grid_view pwcrv_ui Qt6::Widgets)
