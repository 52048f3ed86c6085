//! What `Set` and `OrderedSet` have in common. Both wrap a map with unit
//! values in the field `map`, so that every method they share is the same
//! delegation; only the docs differ, whose examples build a table of the
//! type at hand.

/// Writes the methods and trait impls that both set types have, for a
/// `$set<T>` whose field `map` is a `Map<T, ()>` or an `OrderedMap<T, ()>`.
///
/// Each method's docs come from the caller, in front of its name. The
/// braces hold the type's own methods: they stand between `get_key` and
/// `iter` in the one impl block, so that the pages list the methods in that
/// order.
macro_rules! set_common {
    (
        $set:ident;
        $(#[$len:meta])* fn len;
        $(#[$is_empty:meta])* fn is_empty;
        $(#[$contains:meta])* fn contains;
        $(#[$get_key:meta])* fn get_key;
        { $($own:tt)* }
        $(#[$iter:meta])* fn iter;
        $(#[$is_disjoint:meta])* fn is_disjoint;
        $(#[$is_subset:meta])* fn is_subset;
        $(#[$is_superset:meta])* fn is_superset;
    ) => {
        impl<T> $set<T> {
            $(#[$len])*
            #[inline]
            #[must_use]
            pub const fn len(&self) -> usize {
                self.map.len()
            }

            $(#[$is_empty])*
            #[inline]
            #[must_use]
            pub const fn is_empty(&self) -> bool {
                self.map.is_empty()
            }

            $(#[$contains])*
            #[inline]
            pub fn contains<Q>(&self, value: &Q) -> bool
            where
                T: ::core::borrow::Borrow<Q>,
                Q: ?Sized + $crate::ZelkHash + Eq,
            {
                self.map.contains_key(value)
            }

            $(#[$get_key])*
            #[inline]
            pub fn get_key<Q>(&self, value: &Q) -> Option<&'static T>
            where
                T: ::core::borrow::Borrow<Q>,
                Q: ?Sized + $crate::ZelkHash + Eq,
            {
                self.map.get_key_value(value).map(|(k, ())| k)
            }

            $($own)*

            $(#[$iter])*
            #[inline]
            pub fn iter(&self) -> $crate::SetIter<'static, T> {
                $crate::SetIter::new(self.map.entries)
            }
        }

        impl<T: $crate::ZelkHash + Eq> $set<T> {
            $(#[$is_disjoint])*
            pub fn is_disjoint(&self, other: &$set<T>) -> bool {
                let (small, large) = if self.len() <= other.len() { (self, other) } else { (other, self) };
                small.iter().all(|v| !large.contains(v))
            }

            $(#[$is_subset])*
            pub fn is_subset(&self, other: &$set<T>) -> bool {
                self.len() <= other.len() && self.iter().all(|v| other.contains(v))
            }

            $(#[$is_superset])*
            pub fn is_superset(&self, other: &$set<T>) -> bool {
                other.is_subset(self)
            }
        }

        impl<T> Clone for $set<T> {
            #[inline]
            fn clone(&self) -> Self {
                *self
            }
        }

        impl<T> Copy for $set<T> {}

        impl<'a, T> IntoIterator for &'a $set<T> {
            type Item = &'a T;
            type IntoIter = $crate::SetIter<'a, T>;

            #[inline]
            fn into_iter(self) -> $crate::SetIter<'a, T> {
                self.iter()
            }
        }

        impl<T: ::core::fmt::Debug> ::core::fmt::Debug for $set<T> {
            fn fmt(&self, f: &mut ::core::fmt::Formatter<'_>) -> ::core::fmt::Result {
                f.debug_set().entries(self.iter()).finish()
            }
        }
    };
}

pub(crate) use set_common;
