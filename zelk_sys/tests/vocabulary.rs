//! The constants of this crate against the C header that defines them,
//! `cpp/shared/include/zelk/shared/vocabulary.h`: a source that asserts, for
//! each constant, that the header's name has the same value is compiled as
//! C and as C++. A constant that differs fails the compile, and so the test;
//! so does a name of the header without a constant here, or a constant of
//! the crate left out of the list.

use std::path::{Path, PathBuf};
use std::process::Command;

/// Each constant of the crate beside the header's name for it.
macro_rules! constants {
    ($($rust:path => $c:ident),* $(,)?) => {
        vec![$((u64::from($rust), stringify!($rust), stringify!($c))),*]
    };
}

fn constants() -> Vec<(u64, &'static str, &'static str)> {
    use zelk_sys::table::{self, blob_header, kind};
    use zelk_sys::{delimiter, hash, spacing, suffix, tag};
    // The build script writes the kinds' constants from the header's rows;
    // each is checked against the header's enumerator all the same.
    macro_rules! kinds {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $form:ident $(($($stored:tt)*))?;)*) => {
            [$((
                u64::from(kind::$kind),
                concat!("kind::", stringify!($kind)),
                concat!("ZELK_KEY_", stringify!($kind)),
            )),*]
        };
    }
    let mut all = constants![
        zelk_sys::STATUS_OK => ZELK_STATUS_OK,
        zelk_sys::STATUS_PANIC => ZELK_STATUS_PANIC,
        zelk_sys::STATUS_OUT_OF_MEMORY => ZELK_STATUS_OUT_OF_MEMORY,
        zelk_sys::STATUS_DUPLICATE => ZELK_STATUS_DUPLICATE,
        zelk_sys::STATUS_NO_HASH => ZELK_STATUS_NO_HASH,
        zelk_sys::STATUS_TOO_MANY => ZELK_STATUS_TOO_MANY,
        zelk_sys::STATUS_NOT_ONE_EXPRESSION => ZELK_STATUS_NOT_ONE_EXPRESSION,
        zelk_sys::STATUS_TOO_LARGE => ZELK_STATUS_TOO_LARGE,
        zelk_sys::MAX_ENTRIES => ZELK_MAX_ENTRIES,
        hash::SIP => ZELK_HASH_SIP,
        hash::FAST => ZELK_HASH_FAST,
        tag::IDENT => ZELK_TAG_IDENT,
        tag::PUNCT => ZELK_TAG_PUNCT,
        tag::LITERAL => ZELK_TAG_LITERAL,
        tag::OPEN => ZELK_TAG_OPEN,
        tag::CLOSE => ZELK_TAG_CLOSE,
        tag::REUSE => ZELK_TAG_REUSE,
        tag::INTEGER => ZELK_TAG_INTEGER,
        tag::TEXT => ZELK_TAG_TEXT,
        delimiter::PARENTHESIS => ZELK_DELIMITER_PARENTHESIS,
        delimiter::BRACE => ZELK_DELIMITER_BRACE,
        delimiter::BRACKET => ZELK_DELIMITER_BRACKET,
        delimiter::NONE => ZELK_DELIMITER_NONE,
        spacing::ALONE => ZELK_SPACING_ALONE,
        spacing::JOINT => ZELK_SPACING_JOINT,
        suffix::U32 => ZELK_SUFFIX_U32,
        suffix::U64 => ZELK_SUFFIX_U64,
        suffix::USIZE => ZELK_SUFFIX_USIZE,
        table::SHAPE_MAP => ZELK_SHAPE_MAP,
        table::SHAPE_SET => ZELK_SHAPE_SET,
        table::SHAPE_ORDERED_MAP => ZELK_SHAPE_ORDERED_MAP,
        table::SHAPE_ORDERED_SET => ZELK_SHAPE_ORDERED_SET,
        table::FLAG_BYTE_ARRAYS => ZELK_FLAG_BYTE_ARRAYS,
        table::FLAG_BLOB => ZELK_FLAG_BLOB,
        table::FLAG_FAST_HASH => ZELK_FLAG_FAST_HASH,
        table::BLOB_MAGIC => ZELK_BLOB_MAGIC,
        table::BLOB_VERSION => ZELK_BLOB_VERSION,
        table::BLOB_HEADER_SIZE => ZELK_BLOB_HEADER_SIZE,
        table::BLOB_NO_VALUE => ZELK_BLOB_NO_VALUE,
        table::BLOB_MAX_AREA => ZELK_BLOB_MAX_AREA,
        blob_header::AT_MAGIC => ZELK_BLOB_AT_MAGIC,
        blob_header::AT_VERSION => ZELK_BLOB_AT_VERSION,
        blob_header::AT_SHAPE => ZELK_BLOB_AT_SHAPE,
        blob_header::AT_KEY_KIND => ZELK_BLOB_AT_KEY_KIND,
        blob_header::AT_VALUE_KIND => ZELK_BLOB_AT_VALUE_KIND,
        blob_header::AT_FLAGS => ZELK_BLOB_AT_FLAGS,
        blob_header::AT_POINTER_WIDTH => ZELK_BLOB_AT_POINTER_WIDTH,
        blob_header::AT_HASH => ZELK_BLOB_AT_HASH,
        blob_header::AT_ARRAY_LEN => ZELK_BLOB_AT_ARRAY_LEN,
        blob_header::AT_ENTRIES => ZELK_BLOB_AT_ENTRIES,
        blob_header::AT_HASH_KEY => ZELK_BLOB_AT_HASH_KEY,
        blob_header::AT_BUCKETS => ZELK_BLOB_AT_BUCKETS,
        blob_header::AT_KEY_BYTES => ZELK_BLOB_AT_KEY_BYTES,
        blob_header::AT_VALUE_BYTES => ZELK_BLOB_AT_VALUE_BYTES,
        blob_header::AT_RESERVED => ZELK_BLOB_AT_RESERVED,
        blob_header::SIZE_MAGIC => ZELK_BLOB_SIZE_MAGIC,
        blob_header::SIZE_VERSION => ZELK_BLOB_SIZE_VERSION,
        blob_header::SIZE_SHAPE => ZELK_BLOB_SIZE_SHAPE,
        blob_header::SIZE_KEY_KIND => ZELK_BLOB_SIZE_KEY_KIND,
        blob_header::SIZE_VALUE_KIND => ZELK_BLOB_SIZE_VALUE_KIND,
        blob_header::SIZE_FLAGS => ZELK_BLOB_SIZE_FLAGS,
        blob_header::SIZE_POINTER_WIDTH => ZELK_BLOB_SIZE_POINTER_WIDTH,
        blob_header::SIZE_HASH => ZELK_BLOB_SIZE_HASH,
        blob_header::SIZE_ARRAY_LEN => ZELK_BLOB_SIZE_ARRAY_LEN,
        blob_header::SIZE_ENTRIES => ZELK_BLOB_SIZE_ENTRIES,
        blob_header::SIZE_HASH_KEY => ZELK_BLOB_SIZE_HASH_KEY,
        blob_header::SIZE_BUCKETS => ZELK_BLOB_SIZE_BUCKETS,
        blob_header::SIZE_KEY_BYTES => ZELK_BLOB_SIZE_KEY_BYTES,
        blob_header::SIZE_VALUE_BYTES => ZELK_BLOB_SIZE_VALUE_BYTES,
        blob_header::SIZE_RESERVED => ZELK_BLOB_SIZE_RESERVED,
        blob_header::FLAG_BYTE_ARRAYS => ZELK_BLOB_FLAG_BYTE_ARRAYS,
        blob_header::HASH_SIP => ZELK_BLOB_HASH_SIP,
        blob_header::HASH_FAST => ZELK_BLOB_HASH_FAST,
        kind::COUNT => ZELK_KEY_KIND_COUNT,
    ];
    all.extend(zelk_sys::with_key_kinds!(kinds));
    all
}

/// The text constants, checked by the C++ compile (C cannot compare
/// strings in a constant expression).
fn texts() -> Vec<(&'static str, &'static str, &'static str)> {
    vec![(
        zelk_sys::OUT_OF_MEMORY_MESSAGE,
        "zelk_sys::OUT_OF_MEMORY_MESSAGE",
        "ZELK_OUT_OF_MEMORY_MESSAGE",
    )]
}

fn manifest_dir() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR"))
}

fn header() -> PathBuf {
    manifest_dir().join("cpp/shared/include/zelk/shared/vocabulary.h")
}

/// The names the header defines: enumerators, object-like macros and the
/// key kinds' `ZELK_KEY_<NAME>` of each row `X(NAME, ...)`, its include
/// guard aside. Function-like macros are the rows' machinery, no numbers.
fn header_names() -> Vec<String> {
    let text = std::fs::read_to_string(header()).expect("reading the header");
    let mut names = Vec::new();
    for line in text.lines() {
        let line = line.trim_start();
        let name = if let Some(rest) = line.strip_prefix("#define ") {
            rest.split_whitespace()
                .next()
                .filter(|name| !name.contains('('))
                .map(str::to_owned)
        } else if line.starts_with("ZELK_") && line.contains(" = ") {
            line.split_whitespace().next().map(str::to_owned)
        } else if let Some(row) = line.strip_prefix("X(") {
            row.split(',').next().map(|name| format!("ZELK_KEY_{name}"))
        } else {
            None
        };
        if let Some(name) = name {
            if name != "ZELK_SHARED_VOCABULARY_H" {
                names.push(name);
            }
        }
    }
    names
}

/// The number of `pub const` items of the crate's source, with those the
/// build script writes.
fn crate_constant_count() -> usize {
    [
        manifest_dir().join("src/lib.rs"),
        PathBuf::from(concat!(env!("OUT_DIR"), "/key_kinds.rs")),
    ]
    .iter()
    .map(|path| {
        let text = std::fs::read_to_string(path).expect("reading the crate's source");
        text.lines()
            .filter(|line| line.trim_start().starts_with("pub const "))
            .count()
    })
    .sum()
}

/// A C string literal of `text`, every byte escaped.
fn c_string(text: &str) -> String {
    let mut out = String::from("\"");
    for b in text.bytes() {
        out.push_str(&format!("\\x{b:02x}\" \""));
    }
    out.push('"');
    out
}

/// The check as a source in `language` ("c" or "c++").
fn check_source(language: &str) -> String {
    let mut source = String::from("#include \"zelk/shared/vocabulary.h\"\n");
    let assert = if language == "c" {
        "_Static_assert"
    } else {
        source.push_str("#include <string_view>\n");
        "static_assert"
    };
    for (value, rust, c) in constants() {
        source.push_str(&format!(
            "{assert}((unsigned long long)({c}) == {value}ull, \"{rust} is {value}, but {c} in vocabulary.h is not\");\n"
        ));
    }
    if language == "c++" {
        for (text, rust, c) in texts() {
            source.push_str(&format!(
                "{assert}(std::string_view({c}) == std::string_view({}), \"{rust} differs from {c} in vocabulary.h\");\n",
                c_string(text)
            ));
        }
    }
    source
}

/// Compiles `source` as `language` with the header's folder on the include
/// path; the compiler's messages if it fails.
fn compile(language: &str, source: &str, dir: &Path) -> Result<(), String> {
    let (compiler_var, default, standard, name) = if language == "c" {
        ("CC", "cc", "-std=c11", "check.c")
    } else {
        ("CXX", "c++", "-std=c++20", "check.cpp")
    };
    let compiler = std::env::var(compiler_var).unwrap_or_else(|_| default.to_owned());
    let path = dir.join(name);
    std::fs::write(&path, source).expect("writing the check");
    let include = manifest_dir().join("cpp/shared/include");
    let output = Command::new(&compiler)
        .args([
            standard,
            "-pedantic-errors",
            "-Wall",
            "-Wextra",
            "-Werror",
            "-fsyntax-only",
        ])
        .arg("-I")
        .arg(&include)
        .arg(&path)
        .output()
        .unwrap_or_else(|e| panic!("running the compiler {compiler}: {e}"));
    if output.status.success() {
        Ok(())
    } else {
        Err(String::from_utf8_lossy(&output.stderr).into_owned())
    }
}

#[test]
fn every_constant_has_the_value_of_the_header() {
    let constants = constants();
    let checked: Vec<&str> = constants
        .iter()
        .map(|(_, _, c)| *c)
        .chain(texts().iter().map(|(_, _, c)| *c))
        .collect();
    for name in header_names() {
        assert!(
            checked.contains(&name.as_str()),
            "{name} of vocabulary.h has no constant in zelk_sys, or this test leaves it out"
        );
    }
    assert_eq!(
        crate_constant_count(),
        checked.len(),
        "every `pub const` of zelk_sys must be in this test's list"
    );

    let dir = PathBuf::from(env!("CARGO_TARGET_TMPDIR")).join("vocabulary");
    std::fs::create_dir_all(&dir).expect("a folder for the check");
    for language in ["c", "c++"] {
        if let Err(messages) = compile(language, &check_source(language), &dir) {
            panic!("the constants differ from vocabulary.h ({language}):\n{messages}");
        }
    }
}
