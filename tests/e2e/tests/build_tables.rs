//! Tables written by `zelk_build` are the macros' tables: for the same
//! entries in the same order, the builder's source and `zelk-expand`'s
//! expansion of the macro call are the same tokens (hash key,
//! displacements, index table, entry order, and the keys as literals), for
//! every key type and all four table kinds; and the builder refuses the
//! entries the macros refuse as duplicates, naming the same entries.
//!
//! Both sides are lexed by the stand-in host: the builder's source as the
//! value of a one-entry `zelk_map!` call, which carries a value's tokens
//! over unchanged, and then listed with `zelk-expand --tokens`.

use std::io::Write;
use std::process::{Command, Stdio};

use zelk_build::{Error, Hash, Key, MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder};

#[path = "../value_comments.rs"]
#[allow(dead_code)]
mod cases;
#[path = "../generated_keys.rs"]
#[allow(dead_code)]
mod keys;

/// Runs `zelk-expand` (with `args`) on `input`: its standard output, or its
/// standard error as the error.
fn expand(input: &str, args: &[&str]) -> Result<String, String> {
    let mut child = Command::new(env!("ZELK_EXPAND"))
        .args(args)
        .stdin(Stdio::piped())
        .stdout(Stdio::piped())
        .stderr(Stdio::piped())
        .spawn()
        .expect("starting zelk-expand");
    child
        .stdin
        .take()
        .unwrap()
        .write_all(input.as_bytes())
        .unwrap();
    let output = child.wait_with_output().unwrap();
    let text = |bytes: Vec<u8>| String::from_utf8(bytes).unwrap();
    if output.status.success() {
        Ok(text(output.stdout))
    } else {
        Err(text(output.stderr))
    }
}

/// The tokens of a macro call's expansion, one a line (kind, text,
/// spacing), without their source ranges.
fn expansion_tokens(call: &str) -> Vec<String> {
    let listing = expand(call, &["--tokens"])
        .unwrap_or_else(|e| panic!("zelk-expand failed on {call}:\n{e}"));
    listing
        .lines()
        .map(|line| {
            let mut words: Vec<&str> = line.trim_start().split(' ').collect();
            // A line ends in its range, a group's opening line in two.
            let is_range = |w: &str| {
                w.contains(':')
                    && w.contains('-')
                    && w.chars()
                        .all(|c| c.is_ascii_digit() || c == ':' || c == '-')
            };
            while words.last().is_some_and(|w| is_range(w) || *w == "whole") {
                words.pop();
            }
            words.join(" ")
        })
        .collect()
}

/// The tokens of an expression's source, lexed by the stand-in host.
fn source_tokens(source: &str) -> Vec<String> {
    let tokens = expansion_tokens(&format!("zelk_map! {{ 0u8 => {source} }}"));
    // Before it: `zelk :: Map { key : K , disps : & [ ( 0u32 , 0u32 ) ] ,
    // entries : & [ ( 0u8 ,`; after it: `) ] , }`.
    let start = tokens
        .iter()
        .position(|t| t == "literal 0u8")
        .expect("the wrapper's key")
        + 2;
    assert_eq!(tokens[start - 1], "punct , alone");
    let end = tokens.len() - 4;
    assert_eq!(
        tokens[end..],
        ["close )", "close ]", "punct , alone", "close }"]
    );
    tokens[start..end].to_vec()
}

/// Tokens as the macro would emit them: a table's source names the types
/// by their aliases in `zelk::__build` and writes long integers with digit
/// separators (the hash key, displacements and index table of the macro
/// have none; the keys are compared with the separators taken out on both
/// sides).
fn as_expansion(tokens: Vec<String>) -> Vec<String> {
    let mut out = Vec::with_capacity(tokens.len());
    let mut tokens = tokens.into_iter();
    while let Some(token) = tokens.next() {
        if token == "ident __build" {
            assert_eq!(tokens.next().as_deref(), Some("punct : joint"));
            assert_eq!(tokens.next().as_deref(), Some("punct : alone"));
            continue;
        }
        match token.strip_prefix("literal ") {
            Some(text) if text.starts_with(|c: char| c.is_ascii_digit()) => {
                out.push(format!("literal {}", text.replace('_', "")));
            }
            _ => out.push(token),
        }
    }
    out
}

/// Value sources of every kind of expression, for entry i: values are
/// carried over verbatim by both.
fn value(i: usize) -> &'static str {
    const VALUES: [&str; 6] = [
        "1",
        "Some(-2)",
        "{ 3 }",
        "\"four\"",
        "[5, 6]",
        "Kind::Seven",
    ];
    VALUES[i % VALUES.len()]
}

/// The four table kinds of the keys (each with the literal a macro call
/// writes for it, by hand), by both ways, under both hashes: a builder of
/// `Hash::Fast` writes the table of the macros of `zelk::fast`.
fn check_all_kinds<K: Key + Clone>(keys: &[(K, &str)]) {
    check_all_kinds_of(keys, Hash::Sip, "");
    check_all_kinds_of(keys, Hash::Fast, "zelk::fast::");
}

fn check_all_kinds_of<K: Key + Clone>(keys: &[(K, &str)], hash: Hash, path: &str) {
    let map_body: Vec<String> = keys
        .iter()
        .enumerate()
        .map(|(i, (_, lit))| format!("{lit} => {}", value(i)))
        .collect();
    let set_body: Vec<&str> = keys.iter().map(|(_, lit)| *lit).collect();
    let mut map = MapBuilder::new();
    let mut ordered_map = OrderedMapBuilder::new();
    for (i, (key, _)) in keys.iter().enumerate() {
        map.entry(key.clone(), value(i));
        ordered_map.entry(key.clone(), value(i));
    }
    let mut set: SetBuilder<K> = keys.iter().map(|(k, _)| k.clone()).collect();
    let mut ordered_set: OrderedSetBuilder<K> = keys.iter().map(|(k, _)| k.clone()).collect();
    map.hash(hash);
    ordered_map.hash(hash);
    set.hash(hash);
    ordered_set.hash(hash);
    let cases = [
        ("zelk_map", map_body.join(", "), map.build()),
        ("zelk_ordered_map", map_body.join(", "), ordered_map.build()),
        ("zelk_set", set_body.join(", "), set.build()),
        ("zelk_ordered_set", set_body.join(", "), ordered_set.build()),
    ];
    for (name, body, built) in cases {
        let call = format!("{path}{name}! {{ {body} }}");
        let built = built.unwrap_or_else(|e| panic!("{call}: {e}"));
        assert_eq!(
            as_expansion(source_tokens(built.as_str())),
            as_expansion(expansion_tokens(&call)),
            "{call}\n{built}"
        );
    }
}

#[test]
fn string_keys() {
    let rows = [
        ("plain", r#""plain""#),
        ("", r#""""#),
        (
            "quote \" backslash \\ apostrophe '",
            r#""quote \" backslash \\ apostrophe '""#,
        ),
        ("\n\r\t\0", r#""\n\r\t\0""#),
        ("\x07\x7f\u{85}", r#""\u{7}\u{7f}\u{85}""#),
        ("naïve 😀", r#""naïve 😀""#),
        // Invisible characters escaped, and a combining mark, with which
        // the source would not be in NFC.
        ("\u{202e}\u{301}\u{feff}", r#""\u{202e}\u{301}\u{feff}""#),
        // NUL before a digit is hex, never read as an octal escape.
        ("\x001\0", r#""\x001\0""#),
        (
            "\u{e000}\u{fdd0}\u{10ffff}",
            r#""\u{e000}\u{fdd0}\u{10ffff}""#,
        ),
        (
            "/* not a comment */ // nor this",
            r#""/* not a comment */ // nor this""#,
        ),
    ];
    check_all_kinds(&rows);
    let owned: Vec<(String, &str)> = rows.iter().map(|&(k, lit)| (k.to_owned(), lit)).collect();
    check_all_kinds(&owned);
}

#[test]
fn byte_string_and_array_keys() {
    let rows: [(&[u8], &str); 5] = [
        (b"", r#"b"""#),
        (b"%PDF", r#"b"%PDF""#),
        (b"\x7fELF\0\xff", r#"b"\x7fELF\0\xff""#),
        (b"\"\\\n\r\t", r#"b"\"\\\n\r\t""#),
        ("é".as_bytes(), r#"b"\xc3\xa9""#),
    ];
    check_all_kinds(&rows);
    let owned: Vec<(Vec<u8>, &str)> = rows.iter().map(|&(k, lit)| (k.to_vec(), lit)).collect();
    check_all_kinds(&owned);
    check_all_kinds(&[
        ([0u8, 1, 2], r#"*b"\0\x01\x02""#),
        (*b"abc", r#"*b"abc""#),
        ([255; 3], r#"*b"\xff\xff\xff""#),
    ]);
    check_all_kinds::<[u8; 0]>(&[([], r#"*b"""#)]);
}

#[test]
fn char_and_bool_keys() {
    check_all_kinds(&[
        ('a', "'a'"),
        ('\'', r"'\''"),
        ('"', r#"'"'"#),
        ('\\', r"'\\'"),
        ('\n', r"'\n'"),
        ('\0', r"'\0'"),
        ('é', "'é'"),
        ('\u{10ffff}', r"'\u{10ffff}'"),
        ('\u{202e}', r"'\u{202e}'"),
    ]);
    check_all_kinds(&[(true, "true"), (false, "false")]);
}

/// The keys of each row of the key samples, as rustc evaluates them.
macro_rules! sample_keys {
    ($($kind:ident: $t:ty = [$($key:tt)*], absent [$($absent:tt)*];)*) => {
        // The integers' rows are read; the others' literals are checked by
        // hand above.
        #[allow(dead_code)]
        mod samples {
            $(pub const $kind: &[$t] = &[$($key)*];)*
        }
    };
}
keys::with_key_samples!(sample_keys);

/// Every integer kind, with the keys of its row of the samples and its
/// edge values, each written in a macro call as the literal the source
/// writes: its value in decimal with the type as its suffix.
#[test]
fn integer_keys_of_every_kind() {
    macro_rules! integers {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {$(
            let mut keys: Vec<$t> = samples::$kind.to_vec();
            for k in keys::integer_edges(<$t>::MIN, <$t>::MAX) {
                if !keys.contains(&k) {
                    keys.push(k);
                }
            }
            let literals: Vec<String> = keys.iter().map(|k| format!("{k}{}", $name)).collect();
            let rows: Vec<($t, &str)> = keys
                .into_iter()
                .zip(literals.iter().map(String::as_str))
                .collect();
            check_all_kinds(&rows);
        )*};
    }
    zelk_sys::with_integer_kinds!(integers);
}

/// Enough keys for hundreds of buckets, a search of more than one attempt
/// likely, and empty tables.
#[test]
fn many_keys_and_none() {
    let keys: Vec<(String, String)> = (0..3000)
        .map(|i| (format!("key-{i}"), format!("\"key-{i}\"")))
        .collect();
    let rows: Vec<(&str, &str)> = keys
        .iter()
        .map(|(k, lit)| (k.as_str(), lit.as_str()))
        .collect();
    check_all_kinds(&rows);
    let numbers: Vec<(u32, String)> = (0..2000u32)
        .map(|i| (i * 7919, format!("{}u32", i * 7919)))
        .collect();
    let rows: Vec<(u32, &str)> = numbers.iter().map(|(k, lit)| (*k, lit.as_str())).collect();
    check_all_kinds(&rows);
    check_all_kinds::<&str>(&[]);
}

/// The duplicate the builder reports is the one the macro reports: the
/// macro's error is at the later entry's line (one entry a line), and the
/// builder names that entry and the earlier one.
#[test]
fn duplicates_by_the_macros_identity() {
    fn check<K: Key + Clone>(keys: &[(K, &str)], first: usize, second: usize, key: &str) {
        let body: Vec<&str> = keys.iter().map(|(_, lit)| *lit).collect();
        let call = format!("zelk_set! {{\n{}\n}}\n", body.join(",\n"));
        let error = expand(&call, &[]).expect_err(&call);
        assert!(error.starts_with("error: duplicate key\n"), "{error}");
        let line = second + 2;
        assert!(
            error.contains(&format!(" --> <stdin>:{line}:1\n")),
            "{call}\n{error}"
        );

        let expected = Error::DuplicateKey {
            first,
            second,
            key: key.to_owned(),
        };
        let set: SetBuilder<K> = keys.iter().map(|(k, _)| k.clone()).collect();
        assert_eq!(set.build(), Err(expected.clone()), "{call}");
        let mut map = OrderedMapBuilder::new();
        keys.iter().for_each(|(k, _)| {
            map.entry(k.clone(), "0");
        });
        assert_eq!(map.build(), Err(expected), "{call}");
    }
    check(
        &[(b'a', "b'a'"), (b'b', "b'b'"), (97u8, "97u8")],
        0,
        2,
        "97u8",
    );
    check(&[(-128i8, "128i8"), (-128i8, "-128i8")], 0, 1, "-128i8");
    check(
        &[("é", r#""\u{e9}""#), ("e", r#""e""#), ("é", r#""é""#)],
        0,
        2,
        r#""é""#,
    );
    check(
        &[(*b"ab", "[97, 98u8]"), (*b"ab", r#"*b"ab""#)],
        0,
        1,
        r#"*b"ab""#,
    );
    check(
        &[(&b"ab"[..], r#"b"ab""#), (&b"ab"[..], r#"br"ab""#)],
        0,
        1,
        r#"b"ab""#,
    );
    check(
        &[
            ("A", r#""A""#),
            ("B", r#""B""#),
            ("B", r#""B""#),
            ("A", r#""A""#),
        ],
        1,
        2,
        r#""B""#,
    );
    check(
        &[(16u16, "0x10u16"), (1, "1u16"), (16, "16u16")],
        0,
        2,
        "16u16",
    );
}

#[test]
fn errors_name_both_entries() {
    let mut map = MapBuilder::new();
    map.entry('x', "1").entry('y', "2").entry('x', "3");
    let error = map.build().unwrap_err();
    assert_eq!(
        error.to_string(),
        "duplicate key: entry 2 (`'x'`) has the same key as entry 0 (`'x'`)"
    );
}

/// A value source that is not exactly one expression is refused, naming
/// the first such entry, as the macro refuses the same value; values that
/// only look like it inside a literal or comment are taken.
#[test]
fn values_are_one_expression_each() {
    let refused = [
        (vec!["10", "20), (3u8, 30"], 1),
        (vec!["1, 2"], 0),
        (vec!["1", "2", "(3"], 2),
        (vec!["1", ""], 1),
        (vec!["x; y", "1)"], 0),
        // Attributes last in a struct literal or pattern: no field follows.
        (vec!["S { #[a] }"], 0),
        (vec!["1", "S { x: 1, #[a] }"], 1),
        (vec!["match 1 { S { #[a] } => 1, _ => 2 }"], 0),
        (vec!["|S { #[a] }| 1", "2"], 0),
    ];
    for (values, entry) in refused {
        for ordered in [false, true] {
            let mut map = MapBuilder::new();
            let mut ordered_map = OrderedMapBuilder::new();
            for (i, v) in values.iter().enumerate() {
                map.entry(u8::try_from(i).unwrap(), *v);
                ordered_map.entry(u8::try_from(i).unwrap(), *v);
            }
            let built = if ordered {
                ordered_map.build()
            } else {
                map.build()
            };
            let expected = Error::NotOneExpression {
                entry,
                value: values[entry].to_owned(),
            };
            assert_eq!(built, Err(expected.clone()), "{values:?}");
            assert_eq!(
                expected.to_string(),
                format!(
                    "the value of entry {entry} is not exactly one Rust expression: `{}`",
                    values[entry]
                )
            );
        }
        // The macro refuses the same value.
        let body: Vec<String> = values
            .iter()
            .enumerate()
            .map(|(i, v)| format!("{i}u8 => {v}"))
            .collect();
        let call = format!("zelk_map! {{ {} }}", body.join(", "));
        assert!(expand(&call, &[]).is_err(), "{call}");
    }
    let mut map = MapBuilder::new();
    map.entry(1u8, "\"20), (3u8, 30\"")
        .entry(2u8, "/* ) */ { 2 } // ,");
    let table = map.build().expect("values that are one expression each");
    assert!(table.as_str().contains("\"20), (3u8, 30\""), "{table}");
}

/// A value with a doc comment is refused, naming the entry: to rustc a doc
/// comment is an attribute, which before a value documents nothing (the
/// warning `unused_doc_comments`) and after it or inside it does not
/// compile. The same values with plain comments are taken
/// (tests/value_comments.rs compiles them).
#[test]
fn values_with_doc_comments_are_refused() {
    for value in cases::DOC_COMMENTS {
        for ordered in [false, true] {
            let entries = [(1u8, "1 // a comment"), (2u8, value)];
            let built = if ordered {
                entries
                    .into_iter()
                    .collect::<OrderedMapBuilder<u8>>()
                    .build()
            } else {
                entries.into_iter().collect::<MapBuilder<u8>>().build()
            };
            let expected = Error::DocComment {
                entry: 1,
                value: (*value).to_owned(),
            };
            assert_eq!(built, Err(expected.clone()), "{value:?}");
            assert_eq!(
                expected.to_string(),
                format!(
                    "the value of entry 1 holds a doc comment, which rustc reads as an attribute \
                     (write `//` or `/* */` for a comment): `{value}`"
                )
            );
        }
        // Written as plain comments, it is taken.
        let plain = value
            .replace("///", "//")
            .replace("//!", "//")
            .replace("/**", "/*")
            .replace("/*!", "/*");
        let mut map = MapBuilder::new();
        map.entry(1u8, plain.as_str());
        assert!(map.build().is_ok(), "{plain:?}");
    }
}

/// Values as deep as the limit, in the forms whose check takes the most
/// stack, build on a thread of std's default 2 MiB; one level more is the
/// error of its own, whose message names the limit.
#[test]
fn values_nested_to_the_limit_build_on_a_two_mebibyte_thread() {
    let limit = zelk_e2e::harness::max_nesting();
    let nest = |d: usize, open: &str, core: &str, close: &str| {
        format!("{}{core}{}", open.repeat(d), close.repeat(d))
    };
    let forms = [
        ("if a { ", "1", " } else { 2 }"),
        ("while a { ", "1", " }"),
        ("for x in y { ", "1", " }"),
        ("(", "1", ")"),
        ("[", "1", "]"),
        ("-", "1", ""),
    ];
    std::thread::Builder::new()
        .stack_size(2 << 20)
        .spawn(move || {
            for (open, core, close) in forms {
                let at_limit = nest(limit, open, core, close);
                let mut map = MapBuilder::new();
                map.entry(0u8, "0").entry(1u8, at_limit.as_str());
                assert!(map.build().is_ok(), "{open}");

                let deeper = nest(limit + 1, open, core, close);
                let mut map = MapBuilder::new();
                map.entry(0u8, "0").entry(1u8, deeper.as_str());
                let error = map.build().unwrap_err();
                assert_eq!(
                    error,
                    Error::NestedTooDeep {
                        entry: 1,
                        value: deeper.clone()
                    },
                    "{open}"
                );
                assert_eq!(
                    error.to_string(),
                    format!(
                        "the value of entry 1 nests deeper than {limit} levels, the most that zelk reads: `{deeper}`"
                    )
                );
            }
        })
        .expect("starting the thread")
        .join()
        .expect("the checks on a 2 MiB thread");
}

/// A build script's `main` that returns `Result` prints its error as
/// `Error: {error:?}`: for zelk_build's errors that is the sentence, not
/// the variant's fields. Run through a real program of that form, with a
/// set of distinct keys as the control.
#[test]
fn a_main_returning_result_prints_the_error_as_a_sentence() {
    let program = env!("CARGO_BIN_EXE_set_from_args");
    let run = |keys: &[&str]| {
        Command::new(program)
            .args(keys)
            .output()
            .expect("running set_from_args")
    };

    let output = run(&["zebra", "zygotes", "zygotes"]);
    assert_eq!(output.status.code(), Some(1));
    assert_eq!(
        String::from_utf8(output.stderr).unwrap(),
        "Error: duplicate key: entry 2 (`\"zygotes\"`) has the same key as entry 1 (`\"zygotes\"`)\n"
    );
    assert!(output.stdout.is_empty(), "nothing is written on error");

    let output = run(&["zebra", "zygotes"]);
    assert!(output.status.success(), "{output:?}");
    let source = String::from_utf8(output.stdout).unwrap();
    assert!(source.starts_with("zelk::__build::Set {"), "{source}");
    assert!(source.contains("\"zygotes\""), "{source}");
}
