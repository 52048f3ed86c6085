//! What `Map` and `OrderedMap` have in common. Both hold their entries in the
//! field `entries` and find a key's entry with a private `find`, so that every
//! method they share reads the same; only the docs differ, whose examples
//! build a table of the type at hand.

/// Writes the methods and trait impls that both map types have, for a
/// `$map<K, V>` with a field `entries: &'static [(K, V)]` and a method
/// `fn find<Q>(&self, key: &Q) -> Option<&'static (K, V)>`, always inlined,
/// that returns the entry holding `key`.
///
/// Each method's docs come from the caller, in front of its name. The
/// braces hold the type's own methods: they stand between `contains_key`
/// and `iter` in the one impl block, so that the pages list the methods in
/// that order.
macro_rules! map_common {
    (
        $map:ident;
        $(#[$len:meta])* fn len;
        $(#[$is_empty:meta])* fn is_empty;
        $(#[$get:meta])* fn get;
        $(#[$get_key_value:meta])* fn get_key_value;
        $(#[$get_entry:meta])* fn get_entry;
        $(#[$contains_key:meta])* fn contains_key;
        { $($own:tt)* }
        $(#[$iter:meta])* fn iter;
        $(#[$keys:meta])* fn keys;
        $(#[$values:meta])* fn values;
    ) => {
        impl<K, V> $map<K, V> {
            $(#[$len])*
            #[inline]
            #[must_use]
            pub const fn len(&self) -> usize {
                self.entries.len()
            }

            $(#[$is_empty])*
            #[inline]
            #[must_use]
            pub const fn is_empty(&self) -> bool {
                self.entries.is_empty()
            }

            $(#[$get])*
            #[inline]
            pub fn get<Q>(&self, key: &Q) -> Option<&'static V>
            where
                K: ::core::borrow::Borrow<Q>,
                Q: ?Sized + $crate::ZelkHash + Eq,
            {
                self.find(key).map(|(_, v)| v)
            }

            $(#[$get_key_value])*
            #[inline]
            pub fn get_key_value<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
            where
                K: ::core::borrow::Borrow<Q>,
                Q: ?Sized + $crate::ZelkHash + Eq,
            {
                self.find(key).map(|(k, v)| (k, v))
            }

            $(#[$get_entry])*
            #[inline]
            pub fn get_entry<Q>(&self, key: &Q) -> Option<(&'static K, &'static V)>
            where
                K: ::core::borrow::Borrow<Q>,
                Q: ?Sized + $crate::ZelkHash + Eq,
            {
                self.get_key_value(key)
            }

            $(#[$contains_key])*
            #[inline]
            pub fn contains_key<Q>(&self, key: &Q) -> bool
            where
                K: ::core::borrow::Borrow<Q>,
                Q: ?Sized + $crate::ZelkHash + Eq,
            {
                self.find(key).is_some()
            }

            $($own)*

            $(#[$iter])*
            #[inline]
            pub fn iter(&self) -> $crate::Iter<'static, K, V> {
                $crate::Iter::new(self.entries)
            }

            $(#[$keys])*
            #[inline]
            pub fn keys(&self) -> $crate::Keys<'static, K, V> {
                $crate::Keys::new(self.entries)
            }

            $(#[$values])*
            #[inline]
            pub fn values(&self) -> $crate::Values<'static, K, V> {
                $crate::Values::new(self.entries)
            }
        }

        impl<K, V> Clone for $map<K, V> {
            #[inline]
            fn clone(&self) -> Self {
                *self
            }
        }

        impl<K, V> Copy for $map<K, V> {}

        impl<'a, K, V> IntoIterator for &'a $map<K, V> {
            type Item = (&'a K, &'a V);
            type IntoIter = $crate::Iter<'a, K, V>;

            #[inline]
            fn into_iter(self) -> $crate::Iter<'a, K, V> {
                self.iter()
            }
        }

        impl<K, V, Q> ::core::ops::Index<&Q> for $map<K, V>
        where
            K: ::core::borrow::Borrow<Q>,
            Q: ?Sized + $crate::ZelkHash + Eq,
        {
            type Output = V;

            /// The value of `key`.
            ///
            /// # Panics
            ///
            /// When the map does not hold `key`.
            #[inline]
            fn index(&self, key: &Q) -> &V {
                match self.get(key) {
                    Some(value) => value,
                    None => panic!(concat!("zelk::", stringify!($map), ": key not found")),
                }
            }
        }

        impl<K: ::core::fmt::Debug, V: ::core::fmt::Debug> ::core::fmt::Debug for $map<K, V> {
            fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>) -> ::core::fmt::Result {
                f.debug_map().entries(self.iter()).finish()
            }
        }
    };
}

pub(crate) use map_common;
