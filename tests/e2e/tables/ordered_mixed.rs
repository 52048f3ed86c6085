// Signed keys in several spellings, values of several forms, in an order the
// table must keep.
zelk_ordered_map! {
    -1i64 => Level::Trace,
    0i64 => Level::Debug,
    0x10i64 => Level::Info,
    1_000i64 => Level::Warn,
    -9223372036854775808i64 => Level::Error,
    0o777i64 => { Level::Info },
    0b1010i64 => level_of(3),
    9223372036854775807i64 => Level::Off,
}
