//! What every builder shares: the entries in the order added, the one call
//! that builds them, and the macro that writes a builder's public type
//! around them. A builder kind differs from another only in how an entry is
//! added (a key and its value source, or a key alone) and in the words of
//! its docs; `builder!` writes the rest once for all of them.

use crate::{cpp, Error, Hash, Key, Table};
use zelk_sys::table as sys;

/// The keys and value sources of a builder, in the order added. The values
/// share one buffer: a table of a million entries makes no allocation per
/// value.
#[derive(Debug, Clone)]
pub(crate) struct Entries<K> {
    keys: Vec<K>,
    values: String,
    ends: Vec<usize>,
    hash: Hash,
}

impl<K: Key> Entries<K> {
    pub(crate) fn with_capacity(capacity: usize) -> Self {
        Entries {
            keys: Vec::with_capacity(capacity),
            values: String::new(),
            ends: Vec::new(),
            hash: Hash::Sip,
        }
    }

    /// Adds an entry; `value` is `None` for a set's.
    pub(crate) fn push(&mut self, key: K, value: Option<&str>) {
        self.keys.push(key);
        if let Some(value) = value {
            self.values.push_str(value);
            self.ends.push(self.values.len());
        }
    }

    pub(crate) fn len(&self) -> usize {
        self.keys.len()
    }

    pub(crate) fn set_hash(&mut self, hash: Hash) {
        self.hash = hash;
    }

    /// The table of `shape` (a `sys::SHAPE_*` code) over the entries.
    pub(crate) fn build(&self, shape: u32) -> Result<Table, Error> {
        let mut request = Vec::new();
        for key in &self.keys {
            key.encode(&mut request);
        }
        let mut flags = if K::BYTE_ARRAY {
            sys::FLAG_BYTE_ARRAYS
        } else {
            0
        };
        if self.hash == Hash::Fast {
            flags |= sys::FLAG_FAST_HASH;
        }
        cpp::build(
            shape,
            flags,
            &request,
            self.keys.len(),
            &self.values,
            &self.ends,
        )
    }
}

/// A builder's public type: `builder! { map | set, docs, Name, shape code,
/// "macro!", "zelk::Type" }`. The first word picks how entries are added
/// (`entry(key, value)` and pairs, or `key(key)` and keys) and the words of
/// the docs; `@common` writes everything else, once for every kind.
macro_rules! builder {
    (map $(#[$doc:meta])* $name:ident, $shape:expr, $macro_name:literal, $type_name:literal) => {
        $crate::builder::builder! {
            @common $(#[$doc])* $name, $shape, $macro_name, $type_name, map,
            one = "entry", many = "entries",
            add_two = "map.entry(1u32, \"\\\"one\\\"\").entry(2u32, \"\\\"two\\\"\");",
            add_one = "map.entry('a', \"1\");",
            add_key = "map.entry(-1i64, \"\\\"minus one\\\"\");",
            add_again = "map.entry(-1i64, \"\\\"again\\\"\");",
            errors = "entries give: a key added twice, a value refused (not one expression, nested too deeply, or with a doc comment), or no hash found.",
            item = (K, V), [V: AsRef<str>], (key, value) => entry(key, value),
            extend = "Adds `(key, value source)` pairs in order, as `entry` does.",
            extend_example = "map.extend([(\"a\", \"1\"), (\"b\", \"2\")]);",
            collect = "A builder of the `(key, value source)` pairs, in order.",
            collect_example = "<u8> = (0..10u8).map(|k| (k, (k * 2).to_string())).collect();",
            add = {
                /// Adds an entry: the key, and the source of its value, which is
                /// inserted verbatim. The order of adding counts, as the order of
                #[doc = concat!("writing does in `", $macro_name, "`.")]
                ///
                /// ```
                #[doc = concat!("let mut map = zelk_build::", stringify!($name), "::new();")]
                /// map.entry("png", "\"image/png\"").entry("svg", "\"image/svg+xml\"");
                /// assert_eq!(map.len(), 2);
                /// ```
                pub fn entry(&mut self, key: K, value: impl AsRef<str>) -> &mut Self {
                    self.entries.push(key, Some(value.as_ref()));
                    self
                }
            }
        }
    };

    (set $(#[$doc:meta])* $name:ident, $shape:expr, $macro_name:literal, $type_name:literal) => {
        $crate::builder::builder! {
            @common $(#[$doc])* $name, $shape, $macro_name, $type_name, set,
            one = "key", many = "keys",
            add_two = "set.key(1u32).key(2u32);",
            add_one = "set.key('a');",
            add_key = "set.key([1u8, 2]);",
            add_again = "set.key([1u8, 2]);",
            errors = "keys give: a key added twice, or no hash found.",
            item = K, [], key => key(key),
            extend = "Adds keys in order, as `key` does.",
            extend_example = "set.extend([\"a\", \"b\"]);",
            collect = "A builder of the keys, in order.",
            collect_example = "<i32> = (-5..5).collect();",
            add = {
                /// Adds a key. The order of adding counts, as the order of
                #[doc = concat!("writing does in `", $macro_name, "`.")]
                ///
                /// ```
                #[doc = concat!("let mut set = zelk_build::", stringify!($name), "::new();")]
                /// set.key("exe").key("bat");
                /// assert_eq!(set.len(), 2);
                /// ```
                pub fn key(&mut self, key: K) -> &mut Self {
                    self.entries.push(key, None);
                    self
                }
            }
        }
    };

    (
        @common $(#[$doc:meta])* $name:ident, $shape:expr, $macro_name:literal, $type_name:literal, $var:ident,
        one = $one:literal, many = $many:literal,
        add_two = $add_two:literal, add_one = $add_one:literal,
        add_key = $add_key:literal, add_again = $add_again:literal,
        errors = $errors:literal,
        item = $item:ty, [$($bounds:tt)*], $pattern:pat => $add:ident($($arg:ident),*),
        extend = $extend:literal, extend_example = $extend_example:literal,
        collect = $collect:literal, collect_example = $collect_example:literal,
        add = { $($add_fn:tt)* }
    ) => {
        $(#[$doc])*
        #[derive(Debug, Clone)]
        pub struct $name<K> {
            entries: $crate::builder::Entries<K>,
        }

        impl<K: Key> $name<K> {
            #[doc = concat!("An empty builder of a `", $type_name, "`.")]
            ///
            /// ```
            #[doc = concat!("let ", stringify!($var), " = zelk_build::", stringify!($name), "::<&str>::new();")]
            #[doc = concat!("assert!(", stringify!($var), ".is_empty());")]
            /// ```
            pub fn new() -> Self {
                Self::with_capacity(0)
            }

            #[doc = concat!("An empty builder with room for `capacity` ", $many, ".")]
            ///
            /// ```
            #[doc = concat!("let mut ", stringify!($var), " = zelk_build::", stringify!($name), "::with_capacity(2);")]
            #[doc = $add_two]
            #[doc = concat!("assert_eq!(", stringify!($var), ".len(), 2);")]
            /// ```
            pub fn with_capacity(capacity: usize) -> Self {
                $name { entries: $crate::builder::Entries::with_capacity(capacity) }
            }

            $($add_fn)*

            #[doc = concat!("The number of ", $many, " added.")]
            ///
            /// ```
            #[doc = concat!("let mut ", stringify!($var), " = zelk_build::", stringify!($name), "::new();")]
            #[doc = $add_one]
            #[doc = concat!("assert_eq!(", stringify!($var), ".len(), 1);")]
            /// ```
            pub fn len(&self) -> usize {
                self.entries.len()
            }

            #[doc = concat!("Whether no ", $one, " has been added.")]
            ///
            /// ```
            #[doc = concat!("let ", stringify!($var), " = zelk_build::", stringify!($name), "::<char>::new();")]
            #[doc = concat!("assert!(", stringify!($var), ".is_empty());")]
            /// ```
            pub fn is_empty(&self) -> bool {
                self.entries.len() == 0
            }

            /// The hash of the table: [`Hash::Sip`](crate::Hash::Sip), the
            /// default, writes the table of the crate's root (`zelk::Map`
            /// and the rest); [`Hash::Fast`](crate::Hash::Fast) the same
            /// table of `zelk::fast`, as the macros of `zelk::fast` write it.
            ///
            /// ```
            #[doc = concat!("let mut ", stringify!($var), " = zelk_build::", stringify!($name), "::new();")]
            #[doc = $add_key]
            #[doc = concat!(stringify!($var), ".hash(zelk_build::Hash::Fast);")]
            #[doc = concat!("assert!(", stringify!($var), ".build()?.as_str().starts_with(\"zelk::__build::fast::\"));")]
            /// # Ok::<(), zelk_build::Error>(())
            /// ```
            pub fn hash(&mut self, hash: $crate::Hash) -> &mut Self {
                self.entries.set_hash(hash);
                self
            }

            #[doc = concat!("The source of the `", $type_name, "` expression that `", $macro_name, "` gives for")]
            #[doc = concat!("these ", $many, ", or the error that the ", $errors)]
            ///
            /// ```
            #[doc = concat!("let mut ", stringify!($var), " = zelk_build::", stringify!($name), "::new();")]
            #[doc = $add_key]
            #[doc = concat!("assert!(", stringify!($var), ".build()?.as_str().starts_with(\"zelk::__build::\"));")]
            #[doc = $add_again]
            #[doc = concat!("assert!(", stringify!($var), ".build().is_err());")]
            /// # Ok::<(), zelk_build::Error>(())
            /// ```
            pub fn build(&self) -> Result<Table, Error> {
                self.entries.build($shape)
            }
        }

        impl<K: Key> Default for $name<K> {
            /// The same as `new`.
            ///
            /// ```
            #[doc = concat!("let ", stringify!($var), ": zelk_build::", stringify!($name), "<u8> = Default::default();")]
            #[doc = concat!("assert!(", stringify!($var), ".is_empty());")]
            /// ```
            fn default() -> Self {
                Self::new()
            }
        }

        #[doc = $extend]
        ///
        /// ```
        #[doc = concat!("let mut ", stringify!($var), " = zelk_build::", stringify!($name), "::new();")]
        #[doc = $extend_example]
        #[doc = concat!("assert_eq!(", stringify!($var), ".len(), 2);")]
        /// ```
        impl<K: Key, $($bounds)*> Extend<$item> for $name<K> {
            fn extend<I: IntoIterator<Item = $item>>(&mut self, iter: I) {
                for $pattern in iter {
                    self.$add($($arg),*);
                }
            }
        }

        #[doc = $collect]
        ///
        /// ```
        #[doc = concat!("let ", stringify!($var), ": zelk_build::", stringify!($name), $collect_example)]
        #[doc = concat!("assert_eq!(", stringify!($var), ".len(), 10);")]
        /// ```
        impl<K: Key, $($bounds)*> FromIterator<$item> for $name<K> {
            fn from_iter<I: IntoIterator<Item = $item>>(iter: I) -> Self {
                let mut builder = Self::new();
                builder.extend(iter);
                builder
            }
        }
    };
}

pub(crate) use builder;
