# Owner and vendor enrolment: the templates, their conversion into the upload file, the token
# import and the screen models (Qt Core only).
add_library(pwcrv_enrolment_payees STATIC
    payee_activation.cpp payee_activation.h
    payee_directory.cpp payee_directory.h
    payee_kind.cpp payee_kind.h
    payee_refused_line.cpp payee_refused_line.h
    payee_settings.cpp payee_settings.h
    payee_template.cpp payee_template.h
    payee_template_conversion.cpp payee_template_conversion.h
    payee_token_import.cpp payee_token_import.h
    payee_update.cpp payee_update.h)
target_link_libraries(pwcrv_enrolment_payees PUBLIC pwcrv_enrolment_grid pwcrv_grid pwcrv_tools pwcrv_ledger pwcrv_base Qt6::Core)

# The windows of the owner and vendor enrolment.
add_library(pwcrv_enrolment_payees_view STATIC
    payee_activation_view.cpp payee_activation_view.h
    payee_update_view.cpp payee_update_view.h)
target_link_libraries(pwcrv_enrolment_payees_view PUBLIC pwcrv_enrolment_payees pwcrv_enrolment_grid_view pwcrv_ui Qt6::Widgets)
