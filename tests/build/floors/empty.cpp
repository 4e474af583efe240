// Libraries of the floors fixture need one source each.
