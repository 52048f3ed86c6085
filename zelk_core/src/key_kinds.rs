//! The kinds of keys (and of blob values), a row each: the one list of them
//! in Rust, from which the blob types' `KIND` and `WIDTH`, the blob reader's
//! messages and the integers' blob and hash impls come. The numbers are
//! those of the core's requests (`zelk_sys`'s `table::kind`), which the
//! tests below compare.

/// Calls the macro `$then` with every row, `NAME = code, "type", width,
/// form;`: the kind's number, the Rust type as messages name it, the bytes
/// of its part of a record (a text's or byte string's offset and length
/// into its area, a scalar at its width; `isize` and `usize` at 8), and how
/// its code is made. `integer(type, stored, bits)` is an integer, whose
/// blob impls (`blob/kinds.rs`) and `ZelkHash` (`hash.rs`) come from the
/// row: it is stored and hashed as its value in `stored` (`isize` as
/// `i64`), whose bits as unsigned are `bits`. `own` is a kind with code of
/// its own in each of those files. A new kind comes last, with the number
/// the core gives it.
macro_rules! with_key_kinds {
    ($then:ident) => {
        $crate::key_kinds::with_key_kinds! { [$then] }
    };
    // `$then` as a path, its input begun with `$before`.
    ([$($then:tt)*] $($before:tt)*) => {
        $($then)*! {
            $($before)*
            STRING = 0, "&str", 8, own;
            BYTE_STRING = 1, "&[u8]", 8, own;
            CHAR = 2, "char", 4, own;
            I8 = 3, "i8", 1, integer(i8, i8, u8);
            I16 = 4, "i16", 2, integer(i16, i16, u16);
            I32 = 5, "i32", 4, integer(i32, i32, u32);
            I64 = 6, "i64", 8, integer(i64, i64, u64);
            I128 = 7, "i128", 16, integer(i128, i128, u128);
            ISIZE = 8, "isize", 8, integer(isize, i64, u64);
            U8 = 9, "u8", 1, integer(u8, u8, u8);
            U16 = 10, "u16", 2, integer(u16, u16, u16);
            U32 = 11, "u32", 4, integer(u32, u32, u32);
            U64 = 12, "u64", 8, integer(u64, u64, u64);
            U128 = 13, "u128", 16, integer(u128, u128, u128);
            USIZE = 14, "usize", 8, integer(usize, u64, u64);
            BOOL = 15, "bool", 1, own;
        }
    };
}
pub(crate) use with_key_kinds;

/// Calls the macro `$then` with the integers' rows alone,
/// `NAME = code, "type", width, type, stored, bits;`: the rows of
/// `with_key_kinds!` of the form `integer(type, stored, bits)`.
macro_rules! with_integer_kinds {
    ($then:ident) => {
        $crate::key_kinds::with_key_kinds! { [$crate::key_kinds::integer_rows] [$then] [] }
    };
}
pub(crate) use with_integer_kinds;

/// Passes on the integer rows of the rows that follow `[$then] [kept]`.
macro_rules! integer_rows {
    ([$then:ident] [$($kept:tt)*]) => {
        $then! { $($kept)* }
    };
    ([$then:ident] [$($kept:tt)*] $kind:ident = $code:literal, $name:literal, $width:literal, own; $($rest:tt)*) => {
        $crate::key_kinds::integer_rows! { [$then] [$($kept)*] $($rest)* }
    };
    ([$then:ident] [$($kept:tt)*] $kind:ident = $code:literal, $name:literal, $width:literal, integer($t:ty, $stored:ty, $bits:ty); $($rest:tt)*) => {
        $crate::key_kinds::integer_rows! { [$then] [$($kept)* $kind = $code, $name, $width, $t, $stored, $bits;] $($rest)* }
    };
}
pub(crate) use integer_rows;

/// What the code reads of a kind's row; the type's name goes into the
/// messages, which `with_key_kinds!` spells out where they are made.
pub(crate) struct Row {
    pub(crate) code: u8,
    pub(crate) width: usize,
}

macro_rules! rows {
    ($($kind:ident = $code:literal, $name:literal, $width:literal, $form:ident $(($($types:tt)*))?;)*) => {
        /// Each kind's number, by its name.
        pub(crate) mod kind {
            $(pub(crate) const $kind: u8 = $code;)*
        }

        /// Every kind's row, indexed by its number.
        pub(crate) const ROWS: &[Row] = &[$(Row { code: $code, width: $width }),*];
    };
}
with_key_kinds!(rows);

// The numbers run from 0 in the rows' order, so that one indexes ROWS.
const _: () = {
    let mut i = 0;
    while i < ROWS.len() {
        assert!(
            ROWS[i].code as usize == i,
            "the key kinds' numbers must run from 0 in order"
        );
        i += 1;
    }
};

/// The bytes of the record's part of a value of kind `code`.
pub(crate) const fn width(code: u8) -> usize {
    ROWS[code as usize].width
}

#[cfg(test)]
mod tests {
    extern crate std;

    use super::ROWS;
    use crate::blob::Key;
    use std::borrow::ToOwned;
    use std::format;
    use std::string::String;
    use std::vec;
    use std::vec::Vec;
    use zelk_sys::table::kind;

    /// Every row as (code, type name, width).
    fn rows() -> Vec<(u8, &'static str, usize)> {
        macro_rules! list {
            ($($kind:ident = $code:literal, $name:literal, $width:literal, $form:ident $(($($types:tt)*))?;)*) => {
                vec![$(($code, $name, $width)),*]
            };
        }
        with_key_kinds!(list)
    }

    #[test]
    fn every_row_has_the_number_of_zelk_sys() {
        // A row named as no constant of zelk_sys fails the compile.
        macro_rules! compare {
            ($($kind:ident = $code:literal, $name:literal, $width:literal, $form:ident $(($($types:tt)*))?;)*) => {
                $(assert_eq!($code, kind::$kind, "{} ({})", stringify!($kind), $name);)*
            };
        }
        with_key_kinds!(compare);
        assert_eq!(
            ROWS.len(),
            usize::from(kind::COUNT),
            "a kind of zelk_sys has no row"
        );
    }

    mod header {
        extern crate std;

        use std::borrow::ToOwned;
        use std::string::String;
        use std::vec::Vec;
        include!(concat!(
            env!("CARGO_MANIFEST_DIR"),
            "/../zelk_sys/tests/support/key_kind_rows.rs"
        ));
    }

    #[test]
    fn the_rows_name_the_types_of_the_core() {
        // A scalar's part of a record is its value at the core's width; a
        // text's or byte string's (0 bits in the core) its offset and length.
        let named: Vec<(u8, String, usize)> = rows()
            .into_iter()
            .map(|(code, name, width)| (code, name.to_owned(), width))
            .collect();
        let header: Vec<(u8, String, usize)> = header::key_kind_rows()
            .into_iter()
            .map(|row| {
                (
                    row.code,
                    row.type_name,
                    if row.bits == 0 { 8 } else { row.bits / 8 },
                )
            })
            .collect();
        assert_eq!(named, header);
        let widths: Vec<(u8, usize)> = rows()
            .into_iter()
            .map(|(code, _, width)| (code, width))
            .collect();
        let read: Vec<(u8, usize)> = ROWS.iter().map(|row| (row.code, row.width)).collect();
        assert_eq!(widths, read);
    }

    mod written {
        extern crate std;

        use std::format;
        include!(concat!(
            env!("CARGO_MANIFEST_DIR"),
            "/../zelk_sys/tests/support/written_block.rs"
        ));
    }

    /// `items` joined by ", " and ended by ".", in lines of at most `width`
    /// characters, each ending with a newline.
    fn wrapped_list(items: &[String], width: usize) -> String {
        let mut out = String::new();
        let mut line = String::new();
        for (i, item) in items.iter().enumerate() {
            let piece = if i + 1 == items.len() {
                format!("{item}.")
            } else {
                format!("{item},")
            };
            if !line.is_empty() && line.chars().count() + 1 + piece.chars().count() > width {
                out.push_str(&line);
                out.push('\n');
                line.clear();
            }
            if !line.is_empty() {
                line.push(' ');
            }
            line.push_str(&piece);
        }
        if !line.is_empty() {
            out.push_str(&line);
            out.push('\n');
        }
        out
    }

    #[test]
    fn the_format_numbers_every_kind_as_the_rows_do() {
        let items: Vec<String> = rows()
            .into_iter()
            .map(|(code, name, _)| std::format!("{code} `{name}`"))
            .collect();
        written::check_written_block(
            concat!(env!("CARGO_MANIFEST_DIR"), "/src/blob/format.md"),
            "<!-- the kinds' rows",
            "<!-- end of the kinds' rows",
            &wrapped_list(&items, 76),
            "the kinds' numbers",
        );
    }

    #[test]
    fn every_kind_has_a_key_type_of_its_name_and_width() {
        fn row_of<K: Key>() -> (u8, &'static str, usize) {
            (K::KIND, core::any::type_name::<K>(), K::WIDTH)
        }
        // The integers' key types come from their rows; the others' are
        // named here.
        macro_rules! integer_keys {
            ($($kind:ident = $code:literal, $name:literal, $width:literal, $form:ident $(($($types:tt)*))?;)*) => {
                vec![$(integer_keys!(@$form $(($($types)*))?)),*]
            };
            (@own) => { None };
            (@integer ($t:ty, $wide:ty, $bits:ty)) => { Some(row_of::<$t>()) };
        }
        let integers: Vec<Option<(u8, &str, usize)>> = with_key_kinds!(integer_keys);
        let mut keys = vec![
            row_of::<&'static str>(),
            row_of::<&'static [u8]>(),
            row_of::<char>(),
            row_of::<bool>(),
        ];
        keys.extend(integers.into_iter().flatten());
        for row in rows() {
            let key = keys.iter().find(|key| key.0 == row.0);
            assert_eq!(key, Some(&row), "the key type of kind {}", row.0);
        }
        // Byte arrays share the byte strings' kind; their width is their own.
        assert_eq!(
            row_of::<[u8; 3]>(),
            (super::kind::BYTE_STRING, "[u8; 3]", 3)
        );
    }
}
