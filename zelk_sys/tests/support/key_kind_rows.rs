// The key kinds' rows of vocabulary.h, read as text, for the tests of the
// crates that mirror them (included with `include!`, so that each finds the
// header from its own manifest's folder).

/// One row `X(NAME, CxxName, code, "type", "suffix", bits, is_signed)`.
pub struct KeyKindRow {
    pub code: u8,
    /// The Rust type, as messages name it.
    pub type_name: String,
    /// The width of a scalar's value; 0 for text and bytes.
    pub bits: usize,
}

pub fn key_kind_rows() -> Vec<KeyKindRow> {
    let path = concat!(
        env!("CARGO_MANIFEST_DIR"),
        "/../zelk_sys/cpp/shared/include/zelk/shared/vocabulary.h"
    );
    let text = std::fs::read_to_string(path).expect("reading vocabulary.h");
    text.lines()
        .filter_map(|line| line.trim_start().strip_prefix("X("))
        .map(|row| {
            let fields: Vec<&str> = row.split(", ").collect();
            KeyKindRow {
                code: fields[2].parse().expect("a row's code"),
                type_name: fields[3].trim_matches('"').to_owned(),
                bits: fields[5].parse().expect("a row's width"),
            }
        })
        .collect()
}
