//! The expansion rustc gets from the proc macro equals the one the stand-in
//! host `zelk-expand` prints for the same input: each table under `tables/`
//! is compiled once through the macro and once from `zelk-expand`'s output
//! (made by build.rs), and the two must agree in hash key, displacements,
//! index table and entry order.

use zelk::{
    zelk_map, zelk_ordered_map, zelk_ordered_set, zelk_set, Map, OrderedMap, OrderedSet, Set,
};

#[derive(Debug, PartialEq)]
enum Level {
    Trace,
    Debug,
    Info,
    Warn,
    Error,
    Off,
}

const fn level_of(n: u8) -> Level {
    match n {
        0 => Level::Trace,
        1 => Level::Debug,
        2 => Level::Info,
        _ => Level::Warn,
    }
}

macro_rules! expanded {
    ($name:literal) => {
        include!(concat!(env!("OUT_DIR"), "/expanded/", $name))
    };
}

static COLORS: Map<&str, u32> = include!("../tables/colors.rs");
static COLORS_EXPANDED: Map<&str, u32> = expanded!("colors.rs");

static LEVELS: OrderedMap<i64, Level> = include!("../tables/ordered_mixed.rs");
static LEVELS_EXPANDED: OrderedMap<i64, Level> = expanded!("ordered_mixed.rs");

static MAGIC: Set<&[u8]> = include!("../tables/byte_set.rs");
static MAGIC_EXPANDED: Set<&[u8]> = expanded!("byte_set.rs");

// Values as deep as the macros allow, in forms that lints frown upon.
#[allow(unused_parens, unused_braces)]
#[allow(
    clippy::double_parens,
    clippy::match_single_binding,
    clippy::if_same_then_else,
    clippy::ifs_same_cond
)]
static DEEP: Map<&str, i32> = include!("../tables/deep_values.rs");
#[allow(unused_parens, unused_braces)]
#[allow(
    clippy::double_parens,
    clippy::match_single_binding,
    clippy::if_same_then_else,
    clippy::ifs_same_cond
)]
static DEEP_EXPANDED: Map<&str, i32> = expanded!("deep_values.rs");

static ESCAPED: OrderedSet<char> = include!("../tables/char_ordered_set.rs");
static ESCAPED_EXPANDED: OrderedSet<char> = expanded!("char_ordered_set.rs");

#[test]
fn map_expansions_agree() {
    assert_eq!(COLORS.len(), 141);
    assert_eq!(COLORS.key, COLORS_EXPANDED.key);
    assert_eq!(COLORS.disps, COLORS_EXPANDED.disps);
    assert_eq!(COLORS.entries, COLORS_EXPANDED.entries);
    assert_eq!(COLORS.get("rebeccapurple"), Some(&0x663399));
}

#[test]
fn ordered_map_expansions_agree() {
    assert_eq!(LEVELS.key, LEVELS_EXPANDED.key);
    assert_eq!(LEVELS.disps, LEVELS_EXPANDED.disps);
    assert_eq!(LEVELS.idxs, LEVELS_EXPANDED.idxs);
    assert_eq!(LEVELS.entries, LEVELS_EXPANDED.entries);
    assert_eq!(LEVELS.get(&0o777), Some(&Level::Info));
    assert_eq!(LEVELS.get_index_of(&i64::MIN), Some(4));
}

#[test]
fn set_expansions_agree() {
    assert_eq!(MAGIC.map.key, MAGIC_EXPANDED.map.key);
    assert_eq!(MAGIC.map.disps, MAGIC_EXPANDED.map.disps);
    assert_eq!(MAGIC.map.entries, MAGIC_EXPANDED.map.entries);
    assert!(MAGIC.contains(&b"%PDF"[..]));
    assert!(MAGIC.contains(&br"\x7fELF"[..]) && MAGIC.contains(&b"\x7fELF"[..]));
}

#[test]
fn ordered_set_expansions_agree() {
    assert_eq!(ESCAPED.map.key, ESCAPED_EXPANDED.map.key);
    assert_eq!(ESCAPED.map.disps, ESCAPED_EXPANDED.map.disps);
    assert_eq!(ESCAPED.map.idxs, ESCAPED_EXPANDED.map.idxs);
    assert_eq!(ESCAPED.map.entries, ESCAPED_EXPANDED.map.entries);
    assert_eq!(ESCAPED.get_index(0), Some(&' '));
}

#[test]
fn values_at_the_nesting_limit_expand_alike() {
    assert_eq!(DEEP.key, DEEP_EXPANDED.key);
    assert_eq!(DEEP.disps, DEEP_EXPANDED.disps);
    assert_eq!(DEEP.entries, DEEP_EXPANDED.entries);
    let values: Vec<Option<i32>> = [
        "parentheses",
        "blocks",
        "bitwise nots",
        "generic types",
        "matches",
        "else if chain",
    ]
    .iter()
    .map(|k| DEEP.get(*k).copied())
    .collect();
    assert_eq!(
        values,
        [Some(1), Some(2), Some(3), Some(4), Some(5), Some(6)]
    );
}
