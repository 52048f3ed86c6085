//! The written layout of each builder's source, byte for byte: users read
//! the file a build script writes and diff it in review, so its spacing,
//! indentation, line breaks and items per line are pinned here, where the
//! token comparisons of the end-to-end tests see none of them.
//!
//! One small table per builder shows every rule of the layout: short and
//! long keys (digit separators), one entry a line, a value of several lines
//! inserted as it is, a value with nested groups, a value that ends in a
//! line comment, displacement pairs and slot indices wrapping after so many
//! a line, the set wrapper around the map, and the usize guard that wraps
//! the whole in a block of its own. The expected text is in
//! `tests/layout/`; `ZELK_BLESS=1 cargo test -p zelk_build --test layout`
//! rewrites it after a deliberate change. Review the diff.

use std::fs;
use std::path::PathBuf;

use zelk_build::{MapBuilder, OrderedMapBuilder, OrderedSetBuilder, SetBuilder};

include!(concat!(
    env!("CARGO_MANIFEST_DIR"),
    "/../zelk_sys/tests/support/blessing.rs"
));

/// Keys from one digit to twenty, 21 of them, so that the displacements
/// (one pair per five keys) and the slot indices both wrap; the largest
/// need 64-bit pointers, which adds the guard.
fn keys() -> Vec<usize> {
    let mut keys: Vec<usize> = (0..17).collect();
    keys.extend([70_000, 4_294_967_296, 1_000_000_000_000, usize::MAX]);
    keys
}

/// Value sources: plain ones, one of several lines, one with nested
/// groups, and one that ends in a line comment (which ends its line).
fn value(i: usize) -> String {
    match i {
        3 => "Kind::Table {\n    rows: &[1, 2],\n    name: \"three\",\n}".to_owned(),
        5 => "Some((5, [\"five\", \"v\"], &[(0, '5')]))".to_owned(),
        7 => "Kind::Plain(7) // seven".to_owned(),
        _ => format!("Kind::Plain({i})"),
    }
}

fn map_source() -> String {
    let mut map = MapBuilder::new();
    for (i, key) in keys().into_iter().enumerate() {
        map.entry(key, value(i));
    }
    map.build().unwrap().into_string()
}

fn ordered_map_source() -> String {
    let mut map = OrderedMapBuilder::new();
    for (i, key) in keys().into_iter().enumerate() {
        map.entry(key, value(i));
    }
    map.build().unwrap().into_string()
}

fn set_source() -> String {
    keys()
        .into_iter()
        .collect::<SetBuilder<_>>()
        .build()
        .unwrap()
        .into_string()
}

fn ordered_set_source() -> String {
    keys()
        .into_iter()
        .collect::<OrderedSetBuilder<_>>()
        .build()
        .unwrap()
        .into_string()
}

#[test]
fn written_layout_of_each_builder() {
    let dir = PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("tests/layout");
    let bless = blessing();
    let mut differ = Vec::new();
    for (name, source) in [
        ("map", map_source()),
        ("set", set_source()),
        ("ordered_map", ordered_map_source()),
        ("ordered_set", ordered_set_source()),
    ] {
        let path = dir.join(format!("{name}.txt"));
        if bless {
            fs::create_dir_all(&dir).unwrap();
            fs::write(&path, &source).unwrap();
            continue;
        }
        let expected = fs::read_to_string(&path)
            .unwrap_or_else(|e| panic!("{}: {e} (ZELK_BLESS=1 writes it)", path.display()));
        if source != expected {
            let line = source
                .lines()
                .zip(expected.lines())
                .position(|(a, b)| a != b)
                .unwrap_or_else(|| source.lines().count().min(expected.lines().count()));
            differ.push(format!(
                "{name}: differs from {} from line {}:\n--- written\n{}\n--- expected\n{}",
                path.display(),
                line + 1,
                source
                    .lines()
                    .skip(line)
                    .take(3)
                    .collect::<Vec<_>>()
                    .join("\n"),
                expected
                    .lines()
                    .skip(line)
                    .take(3)
                    .collect::<Vec<_>>()
                    .join("\n"),
            ));
        }
    }
    assert!(
        differ.is_empty(),
        "{}\n(after a deliberate change: ZELK_BLESS=1 cargo test -p zelk_build --test layout)",
        differ.join("\n")
    );
}
