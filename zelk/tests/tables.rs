//! One suite run against each of the four table types: every key found with
//! its value, absent keys not found, every key type through its borrowed
//! forms, empty and one-entry tables, iteration and positions.

mod common;

use std::fmt::Debug;

use zelk::{Map, OrderedMap, OrderedSet, Set, ZelkHash};

trait Key: ZelkHash + Eq + Copy + Debug + 'static {}
impl<K: ZelkHash + Eq + Copy + Debug + 'static> Key for K {}

fn layout<K: Key>(keys: &[K]) -> common::Layout {
    common::layout(keys)
}

include!("common/table_suite.rs");

/// Every key kind of the core has one row of samples, of a key type of that
/// kind and with at least two keys, so that the suites above (and those of
/// the other layers) test it.
#[test]
fn every_key_kind_has_one_row_of_samples() {
    macro_rules! sampled {
        ($($kind:ident: $t:ty = [$($key:expr),* $(,)?], absent [$($absent:expr),* $(,)?];)*) => {
            [$((stringify!($kind), <$t as zelk::blob::Key>::KIND, [$(stringify!($key)),*].len())),*]
        };
    }
    macro_rules! kinds {
        ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $form:ident $(($($stored:tt)*))?;)*) => {
            [$((stringify!($kind), $code)),*]
        };
    }
    let samples = with_key_samples!(sampled);
    let kinds: &[(&str, u8)] = &zelk_sys::with_key_kinds!(kinds);
    for &(kind, code) in kinds {
        let rows: Vec<(u8, usize)> = samples
            .iter()
            .filter(|(name, _, _)| *name == kind)
            .map(|&(_, row_code, keys)| (row_code, keys))
            .collect();
        assert!(
            !rows.is_empty(),
            "the key kind {kind} has no row in tests/data/key_samples.rs"
        );
        assert_eq!(
            rows.len(),
            1,
            "the key kind {kind} has {} rows in tests/data/key_samples.rs",
            rows.len()
        );
        let (row_code, keys) = rows[0];
        assert_eq!(
            row_code, code,
            "the samples of {kind} are keys of another kind"
        );
        assert!(
            keys >= 2,
            "a row of samples needs two keys or more; that of {kind} has {keys}"
        );
    }
    for (name, _, _) in samples {
        assert!(
            kinds.iter().any(|&(kind, _)| kind == name),
            "tests/data/key_samples.rs has a row {name}, which is no key kind"
        );
    }
}
