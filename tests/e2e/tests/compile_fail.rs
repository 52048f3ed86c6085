//! Compile-fail cases: each `compile-fail/<case>.rs` is compiled by rustc
//! and what rustc prints must equal `compile-fail/<case>.stderr` exactly
//! (message, line, column, carets). `ZELK_BLESS=1` rewrites the expected
//! files from the actual output instead, for review in the diff.

use std::fs;
use std::path::PathBuf;
use std::sync::OnceLock;

use zelk_e2e::harness::{blessing, max_nesting, repo_root, run, Toolchain};

/// The one build of the runtime that both tests compile against: two cargo
/// runs in the same scratch project at once replace each other's artifacts.
fn toolchain() -> &'static Toolchain {
    static TOOLCHAIN: OnceLock<Toolchain> = OnceLock::new();
    TOOLCHAIN.get_or_init(|| {
        Toolchain::prepare(
            &PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("compile-fail"),
            "dev",
        )
    })
}

#[test]
fn compile_fail_cases_print_the_expected_diagnostics() {
    let dir = repo_root().join("tests/e2e/compile-fail");
    let toolchain = toolchain();
    let out_dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("compile-fail/out");
    fs::create_dir_all(&out_dir).expect("creating the output directory");
    let bless = blessing();

    let mut cases: Vec<String> = fs::read_dir(&dir)
        .expect("reading compile-fail/")
        .map(|e| {
            e.expect("reading compile-fail/")
                .file_name()
                .to_string_lossy()
                .into_owned()
        })
        .filter(|name| name.ends_with(".rs"))
        .collect();
    cases.sort();
    assert!(!cases.is_empty(), "no compile-fail cases found");

    let mut failures = Vec::new();
    for case in &cases {
        let output = run(toolchain
            .rustc(&dir, case)
            .arg("--emit=metadata")
            .arg("--out-dir")
            .arg(&out_dir));
        let actual = normalise(&String::from_utf8_lossy(&output.stderr).replace("\r\n", "\n"));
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
            failures.push(format!(
                "{case}: rustc printed\n{actual}\nexpected\n{expected}"
            ));
        }
    }
    assert!(
        failures.is_empty(),
        "{} of {} cases differ:\n\n{}",
        failures.len(),
        cases.len(),
        failures.join("\n")
    );
}

/// The output without the body of a note that points into the runtime: a
/// refusal of `zelk::blob`'s `const fn new` shows the `panic!` it came
/// from, in the runtime's source and the toolchain's library, whose paths
/// vary with the checkout and the toolchain and whose lines change with
/// every edit of the runtime. The note's first line, which names the
/// function, stays; so do the other lines, without the indentation that
/// the width of the note's line numbers sets.
fn normalise(stderr: &str) -> String {
    if !stderr.contains("\nnote: inside `zelk::") {
        return stderr.to_owned();
    }
    let mut out = String::with_capacity(stderr.len());
    let mut in_note = false;
    for line in stderr.split_inclusive('\n') {
        if in_note && line.trim().is_empty() {
            in_note = false;
        }
        if !in_note {
            out.push_str(line.trim_start_matches(' '));
        }
        if line.starts_with("note: inside `zelk::") {
            in_note = true;
        }
    }
    out
}

/// A byte-string literal looked up in a table of byte-string keys without
/// slicing it (`&b"GIF8"[..]`) fails to compile. The error names the lookup
/// method and its `Borrow` bound in the runtime's source, with no internal
/// macro in between. Checked by its content rather than exactly, because
/// it shows paths of this checkout and of the toolchain's library.
#[test]
fn wrong_lookups_point_at_the_method_not_at_an_internal_macro() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("wrong-lookups");
    fs::create_dir_all(&dir).expect("creating the directory of the cases");
    let toolchain = toolchain();
    let cases = [
        (
            "Set",
            "zelk_set! { b\"GIF8\" }",
            "contains",
            "Set::<T, H>::contains",
        ),
        (
            "OrderedSet",
            "zelk_ordered_set! { b\"GIF8\" }",
            "contains",
            "OrderedSet::<T, H>::contains",
        ),
        (
            "Map",
            "zelk_map! { b\"GIF8\" => 1 }",
            "get",
            "Map::<K, V, H>::get",
        ),
        (
            "OrderedMap",
            "zelk_ordered_map! { b\"GIF8\" => 1 }",
            "get",
            "OrderedMap::<K, V, H>::get",
        ),
    ];
    for (ty, table, method, bound) in cases {
        let name = format!("{}.rs", ty.to_lowercase());
        let params = if ty.ends_with("Map") {
            "&[u8], u8"
        } else {
            "&[u8]"
        };
        let source = format!(
            "use zelk::*;\n\nstatic T: {ty}<{params}> = {table};\n\nfn main() {{\n    let _ = T.{method}(b\"GIF8\");\n}}\n"
        );
        fs::write(dir.join(&name), source).expect("writing a case");
        let output = run(toolchain
            .rustc(&dir, &name)
            .arg("--emit=metadata")
            .arg("--out-dir")
            .arg(&dir));
        let stderr = String::from_utf8_lossy(&output.stderr);
        assert!(!output.status.success(), "{name} compiled");
        assert!(
            stderr.contains(
                "error[E0277]: the trait bound `&[u8]: Borrow<[u8; 4]>` is not satisfied"
            ),
            "{stderr}"
        );
        assert!(
            stderr.contains(&format!("required by a bound in `zelk::hashed::{bound}`")),
            "{stderr}"
        );
        assert!(
            stderr.contains(&format!("pub fn {method}<Q>(&self")),
            "the method's own source is shown:\n{stderr}"
        );
        assert!(
            !stderr.contains("macro"),
            "an internal macro shows through:\n{stderr}"
        );
    }
}

/// Values nested as deep as the limit allows, in the forms that take the
/// most stack, expand on the 2 MiB thread that a host running proc macros
/// on a std thread gives them: rustc's cross-thread strategy (a `-Z` flag,
/// which `RUSTC_BOOTSTRAP` opens on a stable toolchain) is such a host. A
/// stack overflow there kills rustc with SIGSEGV.
#[test]
fn values_at_the_nesting_limit_expand_on_a_two_mebibyte_thread() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("small-stack");
    fs::create_dir_all(&dir).expect("creating the directory of the case");
    let toolchain = toolchain();
    let d = max_nesting();
    let nest = |open: &str, core: &str, close: &str| {
        format!("{}{core}{}", open.repeat(d), close.repeat(d))
    };
    let values = [
        ("if branches", nest("if true { ", "1", " } else { 2 }")),
        ("matches", nest("match 0 { _ => ", "1", " }")),
        ("blocks", nest("{", "1", "}")),
        ("parentheses", nest("(", "1", ")")),
        ("bitwise nots", nest("!", "1", "")),
        (
            "else if chain",
            format!("{}{{ 1 }}", "if false { 0 } else ".repeat(d)),
        ),
    ];
    let entries: Vec<String> = values
        .iter()
        .map(|(name, value)| format!("    {name:?} => {value},\n"))
        .collect();
    let source = format!(
        "#![allow(unused_parens, unused_braces, clippy::all)]\nuse zelk::{{zelk_map, Map}};\n\n\
         static DEEP: Map<&str, i32> = zelk_map! {{\n{}}};\n\n\
         static LOOPS: Map<&str, ()> = zelk_map! {{ \"while\" => {} }};\n\n\
         fn main() {{\n    let _ = (DEEP.get(\"blocks\"), LOOPS.get(\"while\"));\n}}\n",
        entries.concat(),
        nest("while false { ", "", " }"),
    );
    fs::write(dir.join("deep.rs"), source).expect("writing the case");
    let output = run(toolchain
        .rustc(&dir, "deep.rs")
        .args(["-Z", "proc-macro-execution-strategy=cross-thread"])
        .arg("--emit=metadata")
        .arg("--out-dir")
        .arg(&dir)
        .env("RUSTC_BOOTSTRAP", "1")
        .env_remove("RUST_MIN_STACK"));
    assert!(
        output.status.success(),
        "rustc failed ({}):\n{}",
        output.status,
        String::from_utf8_lossy(&output.stderr)
    );
}

/// A lookup with a type that no table can hold (`f64`) fails at the
/// `ZelkHash` bound of the method, and the help lists the key types, with
/// no internal macro in between: the integers' impls are generated, the
/// diagnostics must not show it.
#[test]
fn an_unhashable_lookup_type_lists_the_key_types_not_an_internal_macro() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("unhashable-lookup");
    fs::create_dir_all(&dir).expect("creating the directory of the case");
    let source =
        "static T: zelk::Map<f64, u8> = zelk::Map { key: 0, disps: &[], entries: &[] };\n\n\
                  fn main() {\n    let _ = T.get(&1.5);\n    let _ = zelk::hash(&1.5f32, 7);\n}\n";
    fs::write(dir.join("main.rs"), source).expect("writing the case");
    let output = run(toolchain()
        .rustc(&dir, "main.rs")
        .arg("--emit=metadata")
        .arg("--out-dir")
        .arg(&dir));
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(!output.status.success(), "main.rs compiled");
    for expected in [
        "the trait bound `f64: ZelkHash` is not satisfied",
        "required by a bound in `zelk::hashed::Map::<K, V, H>::get`",
        "the trait bound `f32: ZelkHash` is not satisfied",
        "required by a bound in `zelk::hash`",
        "the following other types implement trait `ZelkHash`",
        "i128",
        "u16",
    ] {
        assert!(stderr.contains(expected), "no {expected:?} in:\n{stderr}");
    }
    assert!(
        !stderr.contains("macro"),
        "an internal macro shows through:\n{stderr}"
    );
}

/// A renamed dependency (`zk = { package = "zelk" }`) has no `zelk` in
/// scope, which the expansion names: the call fails with E0433 until the
/// module brings the name in with `use zk as zelk;`, as the crate docs
/// say, and then the table compiles and answers lookups.
#[test]
fn a_renamed_dependency_needs_use_as_zelk() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("renamed-dependency");
    fs::create_dir_all(&dir).expect("creating the directory of the cases");
    let program = |prelude: &str| {
        format!(
            "{prelude}static M: zk::Map<&str, u8> = zk::zelk_map! {{ \"a\" => 1, \"b\" => 2 }};\n\n\
             fn main() {{\n    assert_eq!(M.get(\"b\"), Some(&2));\n    println!(\"{{}}\", M.len());\n}}\n"
        )
    };
    let compile = |name: &str, source: String| {
        fs::write(dir.join(name), source).expect("writing a case");
        run(toolchain()
            .rustc_with_zelk_as(&dir, name, "zk")
            .arg("-o")
            .arg(dir.join(name.replace(".rs", ""))))
    };

    let output = compile("without_use.rs", program(""));
    let stderr = String::from_utf8_lossy(&output.stderr);
    assert!(
        !output.status.success(),
        "compiled without `use zk as zelk;`"
    );
    assert!(
        stderr.contains("error[E0433]") && stderr.contains("`zelk`"),
        "{stderr}"
    );

    let output = compile("with_use.rs", program("use zk as zelk;\n\n"));
    assert!(
        output.status.success(),
        "{}",
        String::from_utf8_lossy(&output.stderr)
    );
    let ran = run(&mut std::process::Command::new(dir.join("with_use")));
    assert!(ran.status.success(), "{ran:?}");
    assert_eq!(String::from_utf8_lossy(&ran.stdout), "2\n");
}

/// A `usize` key that a 32-bit `usize` cannot hold: the table compiles and
/// finds it on this 64-bit host, and is a compile error at that key on a
/// 32-bit or 16-bit target, naming that target's width, where rustc would
/// truncate the literal (it is allowed here) and the entry would never be
/// found. No 32-bit std is installed, so rustc is told the target's pointer
/// width as well (a cfg a target sets, given on the command line). The
/// macro's table and the one zelk_build writes (at the key's line in the
/// file) carry the same errors.
#[test]
fn a_usize_key_wider_than_the_target_is_an_error_there() {
    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("pointer-width");
    fs::create_dir_all(&dir).expect("creating the directory of the cases");
    let keys = [1usize, 4_294_967_296, 70000];
    let source = "#![allow(overflowing_literals)]\n\nuse zelk::{zelk_set, Set};\n\n\
                  static S: Set<usize> = zelk_set! { 1usize, 4294967296usize, 70000usize };\n\n\
                  fn main() {\n    assert!(S.contains(&4294967296) && S.contains(&70000));\n    println!(\"{}\", S.len());\n}\n";
    fs::write(dir.join("wide_usize.rs"), source).expect("writing a case");
    let table = keys
        .into_iter()
        .collect::<zelk_build::SetBuilder<usize>>()
        .build()
        .expect("building the table");
    fs::write(dir.join("wide_usize_table.rs"), table.as_str()).expect("writing a table");
    let source = "#![allow(overflowing_literals)]\n\nuse zelk::Set;\n\n\
                  static S: Set<usize> = include!(\"wide_usize_table.rs\");\n\n\
                  fn main() {\n    assert!(S.contains(&4294967296) && S.contains(&70000));\n    println!(\"{}\", S.len());\n}\n";
    fs::write(dir.join("wide_usize_built.rs"), source).expect("writing a case");
    // Where each points: the key in the call, the guard's line in the table.
    let at = |case: &str, width: &str| {
        if case == "wide_usize" {
            return "wide_usize.rs:5:44".to_owned();
        }
        let cfg = format!("target_pointer_width = \"{width}\"");
        let line = table.as_str().lines().position(|l| l.contains(&cfg));
        format!(
            "wide_usize_table.rs:{}:",
            1 + line.expect("a guard for each width")
        )
    };

    for case in ["wide_usize", "wide_usize_built"] {
        let output = run(toolchain()
            .rustc(&dir, &format!("{case}.rs"))
            .arg("-o")
            .arg(dir.join(case)));
        assert!(
            output.status.success(),
            "{case}: {}",
            String::from_utf8_lossy(&output.stderr)
        );
        let ran = run(&mut std::process::Command::new(dir.join(case)));
        assert_eq!(
            String::from_utf8_lossy(&ran.stdout),
            "3\n",
            "{case}: {ran:?}"
        );

        for width in ["32", "16"] {
            let output = run(toolchain()
                .rustc(&dir, &format!("{case}.rs"))
                .arg(format!("--cfg=target_pointer_width=\"{width}\""))
                .args(["-A", "explicit_builtin_cfgs_in_flags", "--emit=metadata"])
                .arg("-o")
                .arg(dir.join(format!("{case}_narrow_{width}.rmeta"))));
            let stderr = String::from_utf8_lossy(&output.stderr);
            assert!(!output.status.success(), "{case} compiled for {width} bits");
            let expected = format!(
                "error: this key does not fit a {width}-bit `usize`: the table needs a target whose `usize` has 64 bits or more\n \
                 --> {}",
                at(case, width)
            );
            assert!(
                stderr.contains(&expected),
                "{case}, {width} bits:\n{stderr}"
            );
            assert_eq!(
                stderr.matches("error: this key").count(),
                1,
                "{case}, {width} bits:\n{stderr}"
            );
        }
    }
}
