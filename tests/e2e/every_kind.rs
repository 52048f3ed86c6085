// The tests of the tables that build.rs writes of every key kind, included
// by tests/generated.rs (the source tables) and tests/blob.rs (the blobs)
// after each has defined `every_shape!($t, $name, $keys, $absent)`, its
// check of every shape of the tables named `$name` of the keys `$keys` of
// type `$t`. A kind needs nothing here: its row of the key samples and, for
// an integer, its row of the core's kinds give its tests. The tables are a
// user's own source, so they are held to the lints of tests/lints.rs.

/// A test of every row of the key samples: its keys, as rustc evaluates
/// their literals here, are the keys of its tables, whose written literals
/// rustc compiled from build.rs's values of the same literals.
macro_rules! samples {
    ($($kind:ident: $t:ty = [$($key:tt)*], absent [$($absent:tt)*];)*) => {
        #[allow(non_snake_case)]
        #[deny(warnings, unused_qualifications)]
        #[warn(clippy::pedantic)]
        mod samples {
            use super::*;
            $(
                #[test]
                fn $kind() {
                    every_shape!($t, concat!("sample_", stringify!($kind)), &[$($key)*], &[$($absent)*]);
                }
            )*
        }
    };
}
keys::with_key_samples!(samples);

/// A test of every integer kind's edge values.
macro_rules! integer_edges {
    ($($kind:ident = $code:literal, $name:literal, $t:ty, $bits:literal, $stored:ty;)*) => {
        #[allow(non_snake_case)]
        #[deny(warnings, unused_qualifications)]
        #[warn(clippy::pedantic)]
        mod integer_edges {
            use super::*;
            $(
                #[test]
                fn $kind() {
                    let keys = keys::integer_edges(<$t>::MIN, <$t>::MAX);
                    let absent = keys::integer_absent(<$t>::MIN, <$t>::MAX);
                    assert!(!absent.is_empty());
                    every_shape!($t, concat!("edges_", stringify!($kind)), &keys, &absent);
                }
            )*
        }
    };
}
zelk_sys::with_integer_kinds!(integer_edges);
