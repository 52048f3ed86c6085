//! Values with comments, written by `zelk_build` (build.rs) and compiled here
//! as a user's crate includes them, under `deny(warnings)`: every comment
//! form before, after and inside a value, `//` inside literals, and the
//! values of `format!("{v} // {comment}")`. Each entry holds the value its
//! source evaluates to, in slot order and in the order added.

#![deny(warnings)]
#![warn(clippy::pedantic)]

use zelk::{Map, OrderedMap};

#[path = "../value_comments.rs"]
#[allow(dead_code)]
mod cases;

static NUMBERS: Map<u32, i64> = include!(concat!(
    env!("OUT_DIR"),
    "/generated/comment_numbers_map.rs"
));
static ORDERED_NUMBERS: OrderedMap<u32, i64> = include!(concat!(
    env!("OUT_DIR"),
    "/generated/comment_numbers_ordered_map.rs"
));
static TEXTS: Map<u32, &str> =
    include!(concat!(env!("OUT_DIR"), "/generated/comment_texts_map.rs"));
static ORDERED_TEXTS: OrderedMap<u32, &str> = include!(concat!(
    env!("OUT_DIR"),
    "/generated/comment_texts_ordered_map.rs"
));

#[test]
fn every_value_is_what_its_source_says() {
    let numbers: Vec<(String, i64)> = cases::NUMBERS
        .iter()
        .map(|(source, value)| ((*source).to_owned(), *value))
        .chain(cases::formatted())
        .collect();
    assert_eq!(NUMBERS.len(), numbers.len());
    for (key, (source, value)) in (0u32..).zip(&numbers) {
        assert_eq!(NUMBERS.get(&key), Some(value), "{source:?}");
        assert_eq!(ORDERED_NUMBERS.get(&key), Some(value), "{source:?}");
    }
    let ordered: Vec<i64> = ORDERED_NUMBERS.values().copied().collect();
    assert_eq!(ordered, numbers.iter().map(|(_, v)| *v).collect::<Vec<_>>());

    assert_eq!(TEXTS.len(), cases::TEXTS.len());
    for (key, (source, value)) in (0u32..).zip(cases::TEXTS) {
        assert_eq!(TEXTS.get(&key), Some(value), "{source:?}");
        assert_eq!(ORDERED_TEXTS.get(&key), Some(value), "{source:?}");
    }
}
