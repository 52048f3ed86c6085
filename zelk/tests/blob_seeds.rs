//! The seeds of the `blob` fuzz target, `fuzz/corpus/blob/`, are written
//! here: each is the byte that picks the target's table type, then a blob
//! of that type as `zelk_build` writes it today. The test fails when a seed
//! differs from what it would write (after a change of the format), or when
//! the folder holds a file it does not write; `ZELK_BLESS=1 cargo test -p
//! zelk --test blob_seeds` rewrites them.

use std::path::PathBuf;

use zelk_build::blob::{MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder, Table};

include!(concat!(
    env!("CARGO_MANIFEST_DIR"),
    "/../zelk_sys/tests/support/blessing.rs"
));

/// Each seed: its file name, the fuzz target's pick of its table type (the
/// arms of `fuzz/blob/src/lib.rs`), and its blob.
fn seeds() -> Vec<(&'static str, u8, Table)> {
    let build = |result: Result<Table, zelk_build::Error>| result.expect("a seed's blob builds");
    vec![
        (
            "str_str",
            0,
            build(
                [("png", "image/png"), ("naïve", ""), ("empty", "")]
                    .into_iter()
                    .collect::<MapBuilder<&str, &str>>()
                    .build(),
            ),
        ),
        (
            "str_u32",
            1,
            build(
                [("a", 1u32), ("bb", 2), ("ccc", 3), ("dddd", 4)]
                    .into_iter()
                    .collect::<MapBuilder<&str, u32>>()
                    .build(),
            ),
        ),
        (
            "u64_u64",
            2,
            build(
                (0..20u64)
                    .map(|i| (i * 7919, i))
                    .collect::<MapBuilder<u64, u64>>()
                    .build(),
            ),
        ),
        (
            "u8_bytes",
            3,
            build(
                [(0u8, &b""[..]), (1, &b"\x00\x01"[..])]
                    .into_iter()
                    .collect::<MapBuilder<u8, &[u8]>>()
                    .build(),
            ),
        ),
        (
            "char_bool",
            4,
            build(
                [('a', true), ('é', false)]
                    .into_iter()
                    .collect::<MapBuilder<char, bool>>()
                    .build(),
            ),
        ),
        (
            "i128_char",
            5,
            build(
                [(i128::MIN, 'x'), (-1, '\u{10ffff}')]
                    .into_iter()
                    .collect::<MapBuilder<i128, char>>()
                    .build(),
            ),
        ),
        (
            "array_i8",
            6,
            build(
                [(*b"abc", 1i8), (*b"xyz", -1)]
                    .into_iter()
                    .collect::<MapBuilder<[u8; 3], i8>>()
                    .build(),
            ),
        ),
        (
            "usize_usize",
            7,
            build(
                [(0usize, 1usize << 40), (3, 70_000)]
                    .into_iter()
                    .collect::<MapBuilder<usize, usize>>()
                    .build(),
            ),
        ),
        (
            "set_u64",
            8,
            build(
                (0..30u64)
                    .map(|i| i * i)
                    .collect::<SetBuilder<u64>>()
                    .build(),
            ),
        ),
        (
            "set_bytes",
            9,
            build(
                [&b""[..], b"%PDF", b"GIF8"]
                    .into_iter()
                    .collect::<SetBuilder<&[u8]>>()
                    .build(),
            ),
        ),
        (
            "set_array",
            10,
            build(
                [*b"abc"]
                    .into_iter()
                    .collect::<SetBuilder<[u8; 3]>>()
                    .build(),
            ),
        ),
        (
            "set_bool",
            11,
            build(
                [false, true]
                    .into_iter()
                    .collect::<SetBuilder<bool>>()
                    .build(),
            ),
        ),
        (
            "ordered_str_str",
            12,
            build(
                [("debug", "10"), ("info", ""), ("warn", "naïve")]
                    .into_iter()
                    .collect::<OrderedMapBuilder<&str, &str>>()
                    .build(),
            ),
        ),
        (
            "ordered_u64_u64",
            13,
            build(
                (0..12u64)
                    .map(|i| (i * 31, i))
                    .collect::<OrderedMapBuilder<u64, u64>>()
                    .build(),
            ),
        ),
        (
            "ordered_set_str",
            14,
            build(
                ["fetch", "build", "test", ""]
                    .into_iter()
                    .collect::<OrderedSetBuilder<&str>>()
                    .build(),
            ),
        ),
        (
            "ordered_set_array",
            15,
            build(
                [*b"abc", *b"xyz"]
                    .into_iter()
                    .collect::<OrderedSetBuilder<[u8; 3]>>()
                    .build(),
            ),
        ),
    ]
}

#[test]
fn the_fuzz_seeds_are_the_blobs_of_today() {
    let dir = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("../fuzz/corpus/blob");
    let bless = blessing();
    let seeds = seeds();
    let mut stale = Vec::new();
    for (name, pick, table) in &seeds {
        let mut bytes = vec![*pick];
        bytes.extend_from_slice(table.as_bytes());
        let path = dir.join(name);
        if bless {
            std::fs::write(&path, &bytes).unwrap_or_else(|e| panic!("{}: {e}", path.display()));
        } else if std::fs::read(&path).ok().as_deref() != Some(&bytes[..]) {
            stale.push(*name);
        }
    }
    let mut strays: Vec<String> = std::fs::read_dir(&dir)
        .expect("fuzz/corpus/blob")
        .map(|entry| {
            entry
                .expect("a seed")
                .file_name()
                .to_string_lossy()
                .into_owned()
        })
        .filter(|file| !seeds.iter().any(|(name, _, _)| name == file))
        .collect();
    strays.sort();
    assert!(
        stale.is_empty() && strays.is_empty(),
        "fuzz/corpus/blob: stale seeds {stale:?}, files no seed writes {strays:?}\n\
         (after a deliberate change of the format: ZELK_BLESS=1 cargo test -p zelk --test blob_seeds)"
    );
}
