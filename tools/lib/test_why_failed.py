"""tools/lib/why-failed on logs as ctest, GoogleTest, pytest and the builds
write them: run by tools/lint.
    /usr/bin/python3 -m pytest tools/lib"""
import pathlib
import subprocess

import pytest

WHY_FAILED = pathlib.Path(__file__).with_name("why-failed")

CTEST_LOG = """\
    Start 1: EndToEnd.Passes
    Start 2: Platforms/EndToEnd.ExitStatus/native
1/5 Test #1: EndToEnd.Passes ..................   Passed    0.00 sec
    Start 3: Platforms/EndToEnd.NeedsWine/windows
2/5 Test #2: Platforms/EndToEnd.ExitStatus/native ..............***Failed    0.00 sec
Note: Google Test filter = Platforms/EndToEnd.ExitStatus/native
[==========] Running 1 test from 1 test suite.
[ RUN      ] Platforms/EndToEnd.ExitStatus/native
console: the tool's error report, while the test went well
tests/e2e/e2e_test.cpp:5: Failure
Expected equality of these values:
  run.status
    Which is: 1
  217
tests/e2e/e2e_test.cpp:9: Failure
Value of: run.Kept("all0001.Xml")
  Actual: false
Expected: true
[  FAILED  ] Platforms/EndToEnd.ExitStatus/native, where GetParam() = "native" (0 ms)
[==========] 1 test from 1 test suite ran. (0 ms total)
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Platforms/EndToEnd.ExitStatus/native, where GetParam() = "native"

 1 FAILED TEST
3/5 Test #3: Platforms/EndToEnd.NeedsWine/windows .................***Skipped   0.00 sec
    Start 4: Kinds/Link.Kept/symbolic  # GetParam() = 4-byte object <01-00 00-00>
4/5 Test #4: Kinds/Link.Kept/symbolic  # GetParam() = 4-byte object <01-00 00-00> ...***Failed  0.1 sec
[ RUN      ] Kinds/Link.Kept/1\r
tests/windows/file_system_win32_test.cpp:40: Failure\r
Value of: Exists(link)\r
  Actual: false\r
Expected: true\r
[  FAILED  ] Kinds/Link.Kept/1, where GetParam() = 4-byte object <01-00 00-00> (3 ms)\r
    Start 5: explorer_start
5/5 Test #5: explorer_start ............................***Timeout 300.00 sec
the window did not open

40% tests passed, 3 tests failed out of 5

The following tests did not run:
\t  3 - Platforms/EndToEnd.NeedsWine/windows (Skipped)

The following tests FAILED:
\t  2 - Platforms/EndToEnd.ExitStatus/native (Failed)
\t  4 - Kinds/Link.Kept/symbolic  # GetParam() = 4-byte object <01-00 00-00> (Failed)
\t  5 - explorer_start (Timeout)
Errors while running CTest
"""

PYTEST_LOG = """\
tools/windows/checks/test_release.py::test_sums PASSED                   [ 14%]
tools/windows/checks/test_release.py::test_digest FAILED                 [ 28%]
tools/windows/checks/test_release.py::test_signing SKIPPED (no osslsigncode) [ 42%]
tools/windows/checks/test_msi.py::test_install FAILED                    [ 57%]
tools/windows/checks/test_msi.py::test_setup ERROR                       [ 71%]

==================================== ERRORS ====================================
_________________________ ERROR at setup of test_setup _________________________

    @pytest.fixture
    def broken():
>       raise RuntimeError("wixl is missing")
E       RuntimeError: wixl is missing

tools/windows/checks/test_msi.py:4: RuntimeError
=================================== FAILURES ===================================
_________________________________ test_digest __________________________________

    def test_digest():
>       assert ours == theirs, "formsplit.exe differs between the two builds"
E       AssertionError: formsplit.exe differs between the two builds
E       assert 'ab' == 'cd'

tools/windows/checks/test_release.py:9: AssertionError
_________________________________ test_install _________________________________
msiexec ended with 1603:
the log says so
_________________________________ test_console _________________________________

>       assert status == 7, f"pelda.cmd ended with {status}: {shown}"
E       AssertionError: pelda.cmd ended with 0: \x1b[?25l\x1b[K
E         \x1b[K
E         \x1b[?25lPress any key to continue...\x1b[K\x1b[1C\x1b[?25h

tools/windows/checks/test_package.py:295: AssertionError
=========================== short test summary info ============================
FAILED tools/windows/checks/test_release.py::test_digest - AssertionError: formsplit.exe...
FAILED tools/windows/checks/test_msi.py::test_install
ERROR tools/windows/checks/test_msi.py::test_setup - RuntimeError: wixl is missing
=============== 2 failed, 1 passed, 1 skipped, 1 error in 0.01s ================
"""

BUILD_LOG = """\
[ 45%] Building CXX object CMakeFiles/formsplit_report.dir/src/report/io_error.cpp.o
  src/report/io_error.cpp
#169	NEW    cov: 1208 ft: 3024 corp: 75/240Kb MS: 2 CMP- DE: "EINOUTERROR : Invalid input"-
"EINOUTERROR : Invalid input" # Uses: 48
src/app/run_driver.cpp:12:3: error: 'Split' was not declared in this scope
[ 50%] Built target formsplit_report
gmake[2]: *** [CMakeFiles/formsplit_app.dir/build.make:76: run_driver.cpp.o] Error 1
README.md:29: manual.md#nowhere: no such heading
==4711==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011
"""


def why_failed(tmp_path, log):
    path = tmp_path / "suite.log"
    path.write_text(log)
    return subprocess.run([WHY_FAILED, path], capture_output=True, text=True,
                          check=True).stdout.splitlines()


def test_a_failed_gtest_test_is_named_with_its_expected_and_actual_values(tmp_path):
    lines = why_failed(tmp_path, CTEST_LOG)
    start = lines.index("  Platforms/EndToEnd.ExitStatus/native:")
    assert lines[start + 1:start + 10] == [
        "      tests/e2e/e2e_test.cpp:5: Failure",
        "      Expected equality of these values:",
        "        run.status",
        "          Which is: 1",
        "        217",
        "      tests/e2e/e2e_test.cpp:9: Failure",
        "      Value of: run.Kept(\"all0001.Xml\")",
        "        Actual: false",
        "      Expected: true",
    ]
    # Under Wine the lines end in CR LF, and ctest gives the test another name.
    start = lines.index("  Kinds/Link.Kept/1:")
    assert lines[start + 2] == "      Value of: Exists(link)"


@pytest.mark.parametrize("left_out", [
    "NeedsWine",                                 # skipped
    "while the test went well",                  # the failed test's output before its failure
    "EndToEnd.Passes",                           # passed
    "Kinds/Link.Kept/symbolic",                  # named by its gtest failure already
    "ExitStatus/native (Failed)",                # the same
    "FAILED",                                    # gtest's own summary
    "Errors while running CTest",
])
def test_what_tells_nothing_new_is_left_out(tmp_path, left_out):
    assert not [line for line in why_failed(tmp_path, CTEST_LOG) if left_out in line]


def test_a_test_without_a_gtest_failure_is_named_by_ctest(tmp_path):
    assert "  5 - explorer_start (Timeout)" in why_failed(tmp_path, CTEST_LOG)


def test_each_failed_pytest_check_is_named_with_its_assertion(tmp_path):
    assert why_failed(tmp_path, PYTEST_LOG) == [
        "  ERROR at setup of test_setup:",
        "      E       RuntimeError: wixl is missing",
        "      tools/windows/checks/test_msi.py:4: RuntimeError",
        "  test_digest:",
        "      E       AssertionError: formsplit.exe differs between the two builds",
        "      E       assert 'ab' == 'cd'",
        "      tools/windows/checks/test_release.py:9: AssertionError",
        "  test_install:",
        "      msiexec ended with 1603:",
        "      the log says so",
        # What a console showed, as the check quotes it, without its codes.
        "  test_console:",
        "      E       AssertionError: pelda.cmd ended with 0: ",
        "      E         Press any key to continue...",
        "      tools/windows/checks/test_package.py:295: AssertionError",
    ]


def test_the_errors_of_a_build_a_sanitizer_and_a_script_without_their_progress(tmp_path):
    assert why_failed(tmp_path, BUILD_LOG) == [
        "  src/app/run_driver.cpp:12:3: error: 'Split' was not declared in this scope",
        "  gmake[2]: *** [CMakeFiles/formsplit_app.dir/build.make:76: run_driver.cpp.o] Error 1",
        "  README.md:29: manual.md#nowhere: no such heading",
        "  ==4711==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x602000000011",
    ]


def test_many_failures_are_shown_by_the_first_and_counted(tmp_path):
    log = "".join(f"[ RUN      ] Many.Case{n}\nt.cpp:{n}: Failure\nValue of: ok\n"
                  f"[  FAILED  ] Many.Case{n} (0 ms)\n" for n in range(40))
    lines = why_failed(tmp_path, log)
    assert lines[:3] == ["  Many.Case0:", "      t.cpp:0: Failure", "      Value of: ok"]
    assert lines[-1] == f"  … and {40 * 3 - 80} more lines of failures in {tmp_path / 'suite.log'}"
