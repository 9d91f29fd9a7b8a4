# The two commands of the README. Both install what is missing, configure and build.
BUILD_DIR := build
JOBS ?= 2

.PHONY: run test test-asan package build deps configure clean

empty :=
space := $(empty) $(empty)

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS)

run: build
	cd $(BUILD_DIR)/app && ./quillo

# The whole suite on the database file, then the test programs that cover the server engine
# once more on a throw-away PostgreSQL cluster.
SERVER_TESTS := test_server_engine test_statement_routines test_statement_cache test_receipt_data \
	test_report_logic test_report_form test_category_tree test_settings_logic test_operator_log test_company \
	test_receipt_save test_entry_form test_edit_form test_history_form test_history_logic test_goods_logic \
	test_catalogues test_goods_catalogue test_edit_pattern test_bill_numbering test_log_chain \
	test_schema_upgrade test_data_access test_settings_forms test_book_copy test_connection_dialog \
	test_seats test_edit_conflict test_record_conflict test_server_housekeeping test_server_commands \
	test_connection_loss test_key_counter \
	test_jet_dialect test_print_bill test_goods_import test_import_wizard test_main_window test_login \
	test_verify_dialog test_category_dialogs test_list_export test_print_config
test: build
	@bash scripts/check-source.sh
	@echo "== The tests on the database file =="
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)
	@bash scripts/test-on-server.sh $(BUILD_DIR) '^($(subst $(space),|,$(strip $(SERVER_TESTS))))$$'

# The Debian package quillo_<version>_<arch>.deb in the build directory; builds only what it
# ships, not the tests.
package: configure
	@cmake --build $(BUILD_DIR) -j$(JOBS) --target quillo quillo-initdb quillo-sheet-reader import_template
	cd $(BUILD_DIR) && cpack -G DEB

# The data layer's and the receipt rules' tests, and the checks of hostile verification texts
# and damaged receipt pictures, once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build directory of their own; any finding fails.
ASAN_DIR := build-asan
ASAN_TESTS := test_jet_dialect test_data_access test_statement_routines test_statement_cache test_bill_numbering \
	test_schema_upgrade test_spell_code test_number_text test_formula_evaluator test_amount_rules \
	test_log_chain test_receipt_verification test_verify_dialog
SANITIZER_OPTIONS := ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

# Then, when clang is installed, the fuzz targets of tests/fuzz (libFuzzer, same sanitizers) in
# build-fuzz, each for FUZZ_SECONDS from its seed corpus; a finding fails.
FUZZ_DIR := build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_formula fuzz_jet_dialect fuzz_receipt_code fuzz_report_file fuzz_xls fuzz_xlsx

test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUILLO_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_DIR) -j$(JOBS) --target $(ASAN_TESTS)
	cd $(ASAN_DIR) && $(SANITIZER_OPTIONS) QT_QPA_PLATFORM=offscreen \
		ctest --output-on-failure --no-tests=error -j$(JOBS) -R '^($(subst $(space),|,$(strip $(ASAN_TESTS))))$$'
	@if command -v clang++ >/dev/null 2>&1; then \
		cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
			-DQUILLO_FUZZ=ON >/dev/null && \
		cmake --build $(FUZZ_DIR) -j$(JOBS) --target $(FUZZ_TARGETS) && \
		bash tests/fuzz/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_TARGETS); \
	else \
		echo "clang is not installed: the fuzz targets are not run"; \
	fi

clean:
	rm -rf $(BUILD_DIR)/CMakeFiles $(BUILD_DIR)/src $(BUILD_DIR)/tests $(BUILD_DIR)/tools $(BUILD_DIR)/bench
