//! Compile-fail cases: each `compile-fail/<case>.rs` is compiled by rustc
//! and what rustc prints must equal `compile-fail/<case>.stderr` exactly
//! (message, line, column, carets). `ZELK_BLESS=1` rewrites the expected
//! files from the actual output instead, for review in the diff.

#![deny(warnings)]

use std::fs;
use std::path::PathBuf;

use zelk_e2e::harness::{repo_root, run, Toolchain};

#[test]
fn compile_fail_cases_print_the_expected_diagnostics() {
    let dir = repo_root().join("tests/e2e/compile-fail");
    let toolchain = Toolchain::prepare(&PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("compile-fail"), "dev");
    let out_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("compile-fail/out");
    fs::create_dir_all(&out_dir).expect("creating the output directory");
    let bless = std::env::var_os("ZELK_BLESS").is_some();

    let mut cases: Vec<String> = fs::read_dir(&dir)
        .expect("reading compile-fail/")
        .map(|e| e.expect("reading compile-fail/").file_name().to_string_lossy().into_owned())
        .filter(|name| name.ends_with(".rs"))
        .collect();
    cases.sort();
    assert!(!cases.is_empty(), "no compile-fail cases found");

    let mut failures = Vec::new();
    for case in &cases {
        let output = run(toolchain.rustc(&dir, case).arg("--emit=metadata").arg("--out-dir").arg(&out_dir));
        let actual = String::from_utf8_lossy(&output.stderr).replace("\r\n", "\n");
        let expected_path = dir.join(case.replace(".rs", ".stderr"));
        if output.status.success() {
            failures.push(format!("{case}: compiled, but must fail"));
            continue;
        }
        if bless {
            fs::write(&expected_path, &actual).expect("writing the expected output");
            continue;
        }
        let expected = fs::read_to_string(&expected_path).unwrap_or_default();
        if actual != expected {
            failures.push(format!("{case}: rustc printed\n{actual}\nexpected\n{expected}"));
        }
    }
    assert!(failures.is_empty(), "{} of {} cases differ:\n\n{}", failures.len(), cases.len(), failures.join("\n"));
}
